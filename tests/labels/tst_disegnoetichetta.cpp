#include <QFontMetricsF>
#include <QPainter>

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

    // 00123: start, five characters and stop in 91 modules from x = 5; a white module closes
    // them at x = 96, and the image is 98 pixels plus the increment wide.
    void corsaDi00123_data() {
        QTest::addColumn<double>("incremento");
        QTest::addColumn<int>("larghezza");
        QTest::newRow("predefinito") << 700.0 << 145;  // 1470 + 700 twips
        QTest::newRow("nessuno") << 0.0 << 98;
        QTest::newRow("150") << 150.0 << 108;
    }
    void corsaDi00123() {
        QFETCH(double, incremento);
        QFETCH(int, larghezza);
        AspettoEtichetta a;
        a.incrementoTwip = incremento;
        const QImage img = etichetta(u"00123"_qs, a);
        QCOMPARE(img.width(), larghezza);
        QCOMPARE(img.height(), kAltezzaStampa);
        const QString barre = pixelBarre(img);
        QCOMPARE(barre, pixelAttesi(u"00123"_qs));
        QCOMPARE(barre.size(), 91 + 1);
        QCOMPARE(img.pixel(4, 10), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(95, 10), qRgb(0, 0, 0));  // the stop's last bar
        QCOMPARE(img.pixel(96, 10), qRgb(255, 255, 255));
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
        for (int y = 5; y <= 55; ++y) QVERIFY(nero(img, 101, y) && nero(img, 140, y));
        for (int x = 101; x <= 140; ++x) QVERIFY(nero(img, x, 5) && nero(img, x, 55));
        QVERIFY(!nero(img, 141, 30) && !nero(img, 100, 30) && !nero(img, 120, 56));

        a.contorno = ContornoTaglia::Cerchio;
        img = disegnaEtichetta(t, a, kAltezzaStampa);
        for (const QPoint p : {QPoint(101, 21), QPoint(141, 21), QPoint(121, 1), QPoint(121, 41)})
            QVERIFY2(nero(img, p.x(), p.y()), qPrintable(u"%1,%2"_qs.arg(p.x()).arg(p.y())));
        QVERIFY(!nero(img, 121, 21));

        a.contorno = ContornoTaglia::Nessuno;
        img = disegnaEtichetta(t, a, kAltezzaStampa);
        QVERIFY(!nero(img, 101, 30) && !nero(img, 121, 1));

        // Size and colour: the size in 20 points from (105, 7), the colour in 5 from (105, 43).
        t.taglia = u"42"_qs;
        t.colore = u"NERO"_qs;
        img = disegnaEtichetta(t, a, kAltezzaStampa);
        QImage senza =
            disegnaEtichetta(TestiEtichetta{codice, {}, {}, {}, {}, {}, {}}, a, kAltezzaStampa);
        QRect cambiato;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != senza.pixel(x, y)) cambiato |= QRect(x, y, 1, 1);
        QVERIFY2(cambiato.left() >= 105 && cambiato.top() >= 7,
                 qPrintable(u"%1,%2"_qs.arg(cambiato.left()).arg(cambiato.top())));
        QVERIFY(cambiato.bottom() > 43);  // the colour line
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
