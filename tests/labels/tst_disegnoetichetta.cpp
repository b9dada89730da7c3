#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "labels/DisegnoEtichetta.h"
#include "support/Fixture.h"

namespace {

// Code 39 as the standard gives it: nine elements, bar and space in turn, "1" wide.
const QList<QPair<QChar, QString>>& standard() {
    static const QList<QPair<QChar, QString>> t = {
        {u'0', u"000110100"_qs}, {u'1', u"100100001"_qs}, {u'2', u"001100001"_qs},
        {u'3', u"101100000"_qs}, {u'4', u"000110001"_qs}, {u'5', u"100110000"_qs},
        {u'6', u"001110000"_qs}, {u'7', u"000100101"_qs}, {u'8', u"100100100"_qs},
        {u'9', u"001100100"_qs}, {u'A', u"100001001"_qs}, {u'B', u"001001001"_qs},
        {u'C', u"101001000"_qs}, {u'D', u"000011001"_qs}, {u'E', u"100011000"_qs},
        {u'F', u"001011000"_qs}, {u'G', u"000001101"_qs}, {u'H', u"100001100"_qs},
        {u'I', u"001001100"_qs}, {u'J', u"000011100"_qs}, {u'K', u"100000011"_qs},
        {u'L', u"001000011"_qs}, {u'M', u"101000010"_qs}, {u'N', u"000010011"_qs},
        {u'O', u"100010010"_qs}, {u'P', u"001010010"_qs}, {u'Q', u"000000111"_qs},
        {u'R', u"100000110"_qs}, {u'S', u"001000110"_qs}, {u'T', u"000010110"_qs},
        {u'U', u"110000001"_qs}, {u'V', u"011000001"_qs}, {u'W', u"111000000"_qs},
        {u'X', u"010010001"_qs}, {u'Y', u"110010000"_qs}, {u'Z', u"011010000"_qs},
        {u'-', u"010000101"_qs}, {u'.', u"110000100"_qs}, {u' ', u"011000100"_qs},
        {u'$', u"010101000"_qs}, {u'/', u"010100010"_qs}, {u'+', u"010001010"_qs},
        {u'%', u"000101010"_qs},
    };
    return t;
}
const QString kAvvioArresto = u"010010100"_qs;

// The pixels one character takes in a one-pixel-module symbol: the narrow gap before it,
// then its elements ("#" black, "." white), wide ones two pixels.
QString pixelCarattere(const QString& elementi) {
    QString s = u"."_qs;
    for (int i = 0; i < elementi.size(); ++i) {
        const QChar colore = i % 2 == 0 ? u'#' : u'.';
        s += QString(elementi[i] == u'1' ? 2 : 1, colore);
    }
    return s;
}

QString elementi(QChar c) {
    for (const auto& [carattere, e] : standard())
        if (carattere == c) return e;
    return {};
}

// What the bars of a text must look like from x = 5: start, the characters, stop, and the
// closing white module.
QString pixelAttesi(const QString& testo) {
    QString s = pixelCarattere(kAvvioArresto);
    for (const QChar c : testo.toUpper())
        if (const QString e = elementi(c); !e.isEmpty()) s += pixelCarattere(e);
    return s + pixelCarattere(kAvvioArresto) + u"."_qs;
}

// One row of pixels through the bars, from x = 5 to the last black pixel and one more.
QString pixelBarre(const QImage& img) {
    const int y = 10;
    int fine = img.width() - 1;
    while (fine > 0 && img.pixel(fine, y) != qRgb(0, 0, 0)) --fine;
    QString s;
    for (int x = kMargineBarre; x <= fine + 1 && x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        if (p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255)) return u"colore non esatto"_qs;
        s += p == qRgb(0, 0, 0) ? u'#' : u'.';
    }
    return s;
}

QImage etichetta(const QString& codice, AspettoEtichetta a = {}, const QString& prezzo = {}) {
    TestiEtichetta t;
    t.codice = codice;
    t.prezzo = prezzo;
    return disegnaEtichetta(t, a, kAltezzaStampa);
}

// Everything below the bars, where the text lines are.
QImage sottoBarre(const QImage& img, int da) {
    return img.copy(0, da, img.width(), img.height() - da);
}

// A label as a device of this resolution draws it, on a white image wider than the label
// by a fifth, so that anything drawn past its edge would show.
QImage aRisoluzione(const TestiEtichetta& t, const AspettoEtichetta& a, int dpi) {
    const double scala = dpi / 96.0;
    QImage img(qCeil(larghezzaEtichetta(t.codice, a.incrementoTwip) * 1.2 * scala),
               qCeil(kAltezzaStampa * 1.2 * scala), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    disegnaEtichetta(p, QPointF(0, 0), t, a, kAltezzaStampa);
    return img;
}

// The pixels where two drawings differ: what one text put on the label. A large glyph's
// edges come out a few grey levels apart from one drawing to the next (Qt draws it now as a
// path, now from its cache): that is no difference.
QRect differenza(const QImage& a, const QImage& b) {
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 32) r |= QRect(x, y, 1, 1);
    return r;
}

}  // namespace

class TestDisegnoEtichetta : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VERIFICA_DIALOGHI(); }

    void tabella_data() {
        QTest::addColumn<QChar>("carattere");
        for (const auto& voce : standard())
            QTest::newRow(qPrintable(QString(voce.first))) << voce.first;
    }
    // Every data character is drawn as the standard has it, at its own character code,
    // with start and stop around it.
    void tabella() {
        QFETCH(QChar, carattere);
        QCOMPARE(Code39::moduli(Code39::modello(carattere.unicode())), 13);
        QCOMPARE(pixelBarre(etichetta(QString(carattere))), pixelAttesi(QString(carattere)));
    }

    void vociVuote() {
        QString conModello;
        for (int c = -1; c <= 300; ++c) {
            const bool dato = c > 0 && c <= 90 && !elementi(QChar(c)).isEmpty();
            const bool controllo = c == Code39::kAvvio || c == Code39::kArresto;
            if (!Code39::modello(c).isEmpty() != (dato || controllo))
                conModello += QString::number(c) + u' ';
        }
        QVERIFY2(conModello.isEmpty(), qPrintable(conModello));
        QCOMPARE(Code39::modello(1), Code39::modello(2));
        QCOMPARE(Code39::moduli(Code39::modello(1)), 13);
    }

    // 00123: start, five characters and stop in 91 modules after ten of quiet zone, the
    // first bar at x = 10 and the last ending at x = 100; the size mark 10 modules later, at
    // 110, and the image 9 pixels wider than 98 plus the increment, never cutting the quiet
    // zone after the bars.
    void corsaDi00123_data() {
        QTest::addColumn<double>("incremento");
        QTest::addColumn<int>("larghezza");
        QTest::newRow("predefinito") << 700.0 << 154;  // (98 + 9) x 15 + 700 twips
        QTest::newRow("nessuno") << 0.0 << 110;        // 107, but the quiet zone ends at 110
        QTest::newRow("150") << 150.0 << 117;
    }
    void corsaDi00123() {
        QFETCH(double, incremento);
        QFETCH(int, larghezza);
        AspettoEtichetta a;
        a.incrementoTwip = incremento;
        const QImage img = etichetta(u"00123"_qs, a);
        QCOMPARE(img.width(), larghezza);
        QCOMPARE(larghezzaEtichetta(u"00123"_qs, incremento), larghezza);
        QCOMPARE(img.height(), kAltezzaStampa);
        const QString barre = pixelBarre(img);
        QCOMPARE(barre, pixelAttesi(u"00123"_qs));
        QCOMPARE(barre.size(), 91 + 1);
        for (int x = 0; x < 10; ++x) QCOMPARE(img.pixel(x, 10), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(10, 10), qRgb(0, 0, 0));  // the start's first bar
        QCOMPARE(img.pixel(99, 10), qRgb(0, 0, 0));  // the stop's last bar
        for (int x = 100; x < std::min(110, img.width()); ++x)
            QCOMPARE(img.pixel(x, 10), qRgb(255, 255, 255));
        QCOMPARE(xTaglia(u"00123"_qs), 110);
    }

    // Lower case draws as upper case; a character without a pattern draws nothing and takes
    // no width.
    void testiParticolari_data() {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("comeSe");
        QTest::newRow("lettere") << u"0A1B2"_qs << u"0A1B2"_qs;
        QTest::newRow("minuscole") << u"0a1b2"_qs << u"0A1B2"_qs;
        QTest::newRow("cancelletto e asterisco") << u"0#1*2"_qs << u"012"_qs;
        QTest::newRow("chiocciola") << u"01@23"_qs << u"0123"_qs;
        QTest::newRow("accentata") << u"01à23"_qs << u"0123"_qs;
        QTest::newRow("euro") << u"01€23"_qs << u"0123"_qs;
    }
    void testiParticolari() {
        QFETCH(QString, codice);
        QFETCH(QString, comeSe);
        const QImage img = etichetta(codice);
        QCOMPARE(pixelBarre(img), pixelAttesi(comeSe));
        QCOMPARE(img.width(), larghezzaEtichetta(comeSe, 700));
        if (codice.contains(u'A'))  // "A" with its own pattern, not start/stop
            QVERIFY(pixelBarre(img).contains(pixelCarattere(elementi(u'A'))));
    }

    // The text line: code, " - ", "€ " and the price, at a quarter of the line unit below the
    // bars, in the label font; the code as typed, lower case included.
    void rigaDelCodice_data() {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("riga");
        QTest::newRow("con prezzo") << u"00123"_qs << u"45,00"_qs << u"00123 - € 45,00"_qs;
        QTest::newRow("senza prezzo") << u"00123"_qs << QString() << u"00123 - € "_qs;
        QTest::newRow("minuscole") << u"0a1b2"_qs << u"1.234,50"_qs << u"0a1b2 - € 1.234,50"_qs;
    }
    void rigaDelCodice() {
        QFETCH(QString, codice);
        QFETCH(QString, prezzo);
        QFETCH(QString, riga);
        AspettoEtichetta a;
        a.contenuto = ContenutoEtichetta::Nome;  // with no name: the code line alone
        a.carattere = u"DejaVu Sans"_qs;
        a.grandezza = 9;
        const QImage img = etichetta(codice, a, prezzo);

        QImage atteso(img.size(), QImage::Format_RGB32);
        atteso.setDotsPerMeterX(img.dotsPerMeterX());
        atteso.setDotsPerMeterY(img.dotsPerMeterY());
        atteso.fill(Qt::white);
        QFont f(a.carattere);
        f.setPointSizeF(a.grandezza);
        const QFontMetricsF fm(f, &atteso);
        const double unita = 1.6 * fm.height();
        const double fondo = kAltezzaStampa - 1.5 * unita;
        {
            QPainter p(&atteso);
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(QPointF(5, fondo + 0.25 * unita + fm.ascent()), riga);
        }
        const int da = qRound(fondo) + 1;
        QCOMPARE(sottoBarre(img, da), sottoBarre(atteso, da));
        // Something was written at all.
        QVERIFY(sottoBarre(atteso, da) != sottoBarre(etichetta(u"99999"_qs, a), da));
    }

    // The size mark and the size and colour stay where they are whatever the font, the
    // code and the increment.
    void segnoDellaTaglia_data() {
        QTest::addColumn<QString>("carattere");
        QTest::addColumn<double>("grandezza");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<double>("incremento");
        QTest::newRow("predefinito") << u"Arial"_qs << 8.0 << u"00123"_qs << 700.0;
        QTest::newRow("grande") << u"DejaVu Serif"_qs << 14.0 << u"ABCDE"_qs << 700.0;
        QTest::newRow("largo") << u"Courier New"_qs << 6.0 << u"99999"_qs << 1500.0;
    }
    void segnoDellaTaglia() {
        QFETCH(QString, carattere);
        QFETCH(double, grandezza);
        QFETCH(QString, codice);
        QFETCH(double, incremento);
        AspettoEtichetta a;
        a.carattere = carattere;
        a.grandezza = grandezza;
        a.incrementoTwip = incremento;
        TestiEtichetta t;
        t.codice = codice;
        const auto nero = [](const QImage& img, int x, int y) {
            return img.pixel(x, y) == qRgb(0, 0, 0);
        };

        a.contorno = ContornoTaglia::Rettangolo;
        QImage img = disegnaEtichetta(t, a, kAltezzaStampa);
        for (int y = 5; y <= 55; ++y) QVERIFY(nero(img, 110, y) && nero(img, 149, y));
        for (int x = 110; x <= 149; ++x) QVERIFY(nero(img, x, 5) && nero(img, x, 55));
        QVERIFY(!nero(img, 150, 30) && !nero(img, 109, 30) && !nero(img, 130, 56));

        a.contorno = ContornoTaglia::Cerchio;
        img = disegnaEtichetta(t, a, kAltezzaStampa);
        for (const QPoint p : {QPoint(110, 21), QPoint(150, 21), QPoint(130, 1), QPoint(130, 41)})
            QVERIFY2(nero(img, p.x(), p.y()), qPrintable(u"%1,%2"_qs.arg(p.x()).arg(p.y())));
        QVERIFY(!nero(img, 130, 21));

        a.contorno = ContornoTaglia::Nessuno;
        img = disegnaEtichetta(t, a, kAltezzaStampa);
        QVERIFY(!nero(img, 110, 30) && !nero(img, 130, 1));

        // Size and colour: the size in 20 points from (114, 7), the colour in 5 from (114, 43).
        t.taglia = u"42"_qs;
        t.colore = u"NERO"_qs;
        img = disegnaEtichetta(t, a, kAltezzaStampa);
        QImage senza =
            disegnaEtichetta(TestiEtichetta{codice, {}, {}, {}, {}, {}, {}}, a, kAltezzaStampa);
        QRect cambiato;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != senza.pixel(x, y)) cambiato |= QRect(x, y, 1, 1);
        QVERIFY2(cambiato.left() >= 114 && cambiato.top() >= 7,
                 qPrintable(u"%1,%2"_qs.arg(cambiato.left()).arg(cambiato.top())));
        QVERIFY(cambiato.bottom() > 43);  // the colour line
    }

    // Whatever the font size, the content and the size mark, on the screen and at a
    // printer's resolution: every text line, the size mark and the bars keep apart, nothing
    // leaves the label, the bars keep 5 mm of height and 10 modules of white on each side.
    void righeSeparate_data() {
        QTest::addColumn<double>("grandezza");
        QTest::addColumn<int>("contenuto");
        QTest::addColumn<int>("contorno");
        QTest::addColumn<int>("dpi");
        const char* contenuti[] = {"nome", "fornitore", "entrambi"};
        const char* contorni[] = {"cerchio", "rettangolo", "senza"};
        for (const double g : {6.0, 8.0, 12.0, 20.0})
            for (int c = 0; c < 3; ++c)
                for (int m = 0; m < 3; ++m)
                    for (const int dpi : {96, 300, 203})
                        QTest::newRow(qPrintable(u"%1 pt %2 %3 %4 dpi"_qs.arg(g)
                                                     .arg(QLatin1String(contenuti[c]))
                                                     .arg(QLatin1String(contorni[m]))
                                                     .arg(dpi)))
                            << g << c << m << dpi;
    }
    void righeSeparate() {
        QFETCH(double, grandezza);
        QFETCH(int, contenuto);
        QFETCH(int, contorno);
        QFETCH(int, dpi);
        AspettoEtichetta a;
        a.carattere = u"DejaVu Sans"_qs;
        a.grandezza = grandezza;
        a.contenuto = static_cast<ContenutoEtichetta>(contenuto);
        a.contorno = static_cast<ContornoTaglia>(contorno);
        const TestiEtichetta t{u"00123"_qs,
                               u"1.245,00"_qs,
                               u"Décolleté in pelle con tacco alto"_qs,
                               u"F-12345"_qs,
                               u"Calzaturificio Rossi"_qs,
                               u"42"_qs,
                               u"NERO"_qs};
        const double scala = dpi / 96.0;
        const QImage tutto = aRisoluzione(t, a, dpi);
        // What each text draws: the label with it, against the label without it.
        const auto senza = [&](QString TestiEtichetta::*campo, const QString& invece = {}) {
            TestiEtichetta u = t;
            u.*campo = invece;
            return differenza(tutto, aRisoluzione(u, a, dpi));
        };
        QList<QPair<QString, QRect>> righe{{u"prezzo"_qs, senza(&TestiEtichetta::prezzo)}};
        if (a.contenuto != ContenutoEtichetta::CodiceFornitore)
            righe.append({u"nome"_qs, senza(&TestiEtichetta::nome)});
        if (a.contenuto != ContenutoEtichetta::Nome)
            righe.append({u"fornitore"_qs, senza(&TestiEtichetta::codiceFornitore)});
        // The size and the colour replaced by blanks, which take the same rows; the mark's
        // ink where it is drawn, 10 modules after the bars.
        QRect taglia =
            senza(&TestiEtichetta::taglia, u"  "_qs) | senza(&TestiEtichetta::colore, u"    "_qs);
        if (a.contorno != ContornoTaglia::Nessuno) {
            const double xt = xTaglia(t.codice, dpi);
            const QRectF segno = a.contorno == ContornoTaglia::Cerchio ? QRectF(xt, 1, 40, 40)
                                                                       : QRectF(xt, 5, 39, 50);
            const QRect zona = QRectF(segno.topLeft() * scala, segno.size() * scala)
                                   .adjusted(-scala, -scala, scala, scala)
                                   .toAlignedRect();
            QRect inchiostro;
            for (int y = zona.top(); y <= zona.bottom(); ++y)
                for (int x = zona.left(); x <= zona.right(); ++x)
                    if (tutto.pixel(x, y) != qRgb(255, 255, 255)) inchiostro |= QRect(x, y, 1, 1);
            QVERIFY(!inchiostro.isEmpty());
            taglia |= inchiostro;
        }

        // The bars: from the first black pixel of a row through them to the last one before a
        // white run longer than a wide space.
        const int modulo = std::max(1, static_cast<int>(std::floor(scala + 0.1)));
        const int y = qRound(8 * scala);
        int primo = -1;
        int ultimo = -1;
        for (int x = 0, bianchi = 0; x < tutto.width(); ++x) {
            if (qGray(tutto.pixel(x, y)) < 128) {
                if (primo < 0) primo = x;
                ultimo = x;
                bianchi = 0;
            } else if (primo >= 0 && ++bianchi > 3 * modulo) {
                break;
            }
        }
        QVERIFY(primo >= 0);
        int fondo = y;
        while (fondo + 1 < tutto.height() && qGray(tutto.pixel(primo, fondo + 1)) < 128) ++fondo;
        const QRect barre(QPoint(primo, 0), QPoint(ultimo, fondo));
        // Narrow and wide elements: twice on the screen, as drawn there; on paper at least
        // the 2.2 times a reader needs at this size. Seven characters and the six gaps between.
        QList<int> corse;
        for (int x = primo, da = primo; x <= ultimo + 1; ++x)
            if (x == ultimo + 1 ||
                (qGray(tutto.pixel(x, y)) < 128) != (qGray(tutto.pixel(da, y)) < 128)) {
                corse << x - da;
                da = x;
            }
        const int stretto = *std::min_element(corse.begin(), corse.end());
        const int largo = *std::max_element(corse.begin(), corse.end());
        QCOMPARE(stretto, modulo);
        if (dpi == 96)
            QCOMPARE(largo, 2 * stretto);
        else
            QVERIFY2(largo >= 2.2 * stretto, qPrintable(u"%1 / %2"_qs.arg(largo).arg(stretto)));
        QCOMPARE(ultimo - primo + 1, 7 * (6 * stretto + 3 * largo) + 6 * stretto);

        const auto descrivi = [](const QRect& r) {
            return u"(%1,%2 %3x%4)"_qs.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        for (int i = 0; i < righe.size(); ++i) {
            const auto& [nome, r] = righe[i];
            QVERIFY2(!r.isEmpty(), qPrintable(nome));
            QVERIFY2(!r.intersects(barre) && r.top() > fondo,
                     qPrintable(nome + descrivi(r) + u" barre "_qs + descrivi(barre)));
            QVERIFY2(!r.intersects(taglia),
                     qPrintable(nome + descrivi(r) + u" taglia "_qs + descrivi(taglia)));
            for (int j = i + 1; j < righe.size(); ++j)
                QVERIFY2(!r.intersects(righe[j].second),
                         qPrintable(nome + descrivi(r) + u" "_qs + righe[j].first +
                                    descrivi(righe[j].second)));
            // Inside the label, short of its edges: nothing was cut off by them.
            QVERIFY2(
                r.right() < (ingombroEtichetta(700, kAltezzaStampa, dpi).right() - 0.5) * scala &&
                    r.bottom() < kAltezzaStampa * scala,
                qPrintable(nome + descrivi(r)));
        }
        QVERIFY2(taglia.right() < ingombroEtichetta(700, kAltezzaStampa, dpi).right() * scala,
                 qPrintable(descrivi(taglia)));
        QVERIFY2(fondo + 1 >= 5 / 25.4 * dpi, qPrintable(QString::number(fondo)));
        QVERIFY2(primo >= 10 * modulo, qPrintable(QString::number(primo)));
        QVERIFY2(taglia.left() - ultimo - 1 >= 10 * modulo,
                 qPrintable(descrivi(barre) + descrivi(taglia)));
    }

    // Content choices: the name, the supplier's code, or both in 7 points with the brand.
    void contenuto() {
        TestiEtichetta t{u"00123"_qs, u"45,00"_qs, u"SCARPA"_qs, u"F-77"_qs, u"ACME"_qs, {}, {}};
        AspettoEtichetta a;
        QImage immagini[3];
        const ContenutoEtichetta scelte[] = {ContenutoEtichetta::Nome,
                                             ContenutoEtichetta::CodiceFornitore,
                                             ContenutoEtichetta::Entrambi};
        for (int i = 0; i < 3; ++i) {
            a.contenuto = scelte[i];
            immagini[i] = disegnaEtichetta(t, a, kAltezzaStampa);
        }
        QVERIFY(immagini[0] != immagini[1]);
        QVERIFY(immagini[1] != immagini[2]);
        QVERIFY(immagini[0] != immagini[2]);
        // Only the text changes: the bars are the same.
        for (const QImage& img : immagini) QCOMPARE(pixelBarre(img), pixelAttesi(t.codice));
    }
};

CALZORIA_TEST_MAIN(TestDisegnoEtichetta)
#include "tst_disegnoetichetta.moc"
