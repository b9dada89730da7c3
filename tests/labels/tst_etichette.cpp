#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "data/Connessione.h"
#include "data/ModelloFinestra.h"
#include "data/Schema.h"
#include "labels/ComandiEtichette.h"
#include "labels/DisegnoEtichetta.h"
#include "labels/Etichette.h"
#include "labels/FoglioEtichette.h"
#include "labels/ImpostazioniEtichette.h"
#include "labels/OpzioniEtichette.h"
#include "labels/PannelliEtichetta.h"
#include "labels/RicercaEtichette.h"
#include "labels/SuperficieEtichetta.h"
#include "support/CodiciABarre.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"
#include "widgets/EtichetteInAttesa.h"

namespace {

// Expected when the box holds something that is not a number, whatever its length; a number
// without a product gives kNessuno instead.
const QString kErrato =
    QStringLiteral("Codice prodotto errato. Non è possibile eseguire nessuna operazione.");
const QString kNessuno = QStringLiteral("Nessun prodotto con il seguente codice!");

using Controlli::trova;

QString pannello(QWidget* w, const char* nome) {
    return Controlli::etichetta(w, nome);
}

// Sends real key events, so the box's handling of single keys runs, beeps included. Tests that
// want a text in the box without that handling call setText() instead.
void scrivi(QWidget* w, const QString& testo) {
    QTest::keyClicks(trova<QLineEdit>(w, "Codice"), testo);
}
void invio(QWidget* w) {
    QTest::keyClick(trova<QLineEdit>(w, "Codice"), Qt::Key_Return);
}

// The rectangle is in viewport coordinates, which is why the click helpers send their events to
// l->viewport() and not to the list itself.
QRect rettangoloCella(Etichette* w, int colonna, int riga) {
    QListWidget* l = w->foglio()->colonna(colonna);
    return l->visualItemRect(l->item(riga));
}
void clic(Etichette* w, int colonna, int riga) {
    QListWidget* l = w->foglio()->colonna(colonna);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                      rettangoloCella(w, colonna, riga).center());
}
// The plain click comes first, as with a real mouse. It matters on a filled cell: that click
// brings the cell's own product back into the box before the double-click stores what the box
// holds.
void doppioClic(Etichette* w, int colonna, int riga) {
    QListWidget* l = w->foglio()->colonna(colonna);
    const QPoint p = rettangoloCella(w, colonna, riga).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, p);
}

// Exact test: a single pale grey pixel makes it false. Converting to RGB32 first makes the
// comparison independent of the source format and its alpha. A null image has no pixels and so
// counts as white, so a caller that needs a page checks the number of pages first.
bool tuttoBianco(const QImage& img) {
    const QImage i = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            if (i.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

// A printed label found on a rasterised page: its code, where its bars start (left edge of
// the first bar, top of the bars) and the white on each side of them, in centimetres.
struct Trovata {
    QString codice;
    double x = -1;
    double y = -1;
    double quieteSinistra = -1;
    double quieteDestra = -1;
};

// One module of the bars on paper: a whole number of dots near 1/96 inch at the printer's
// resolution.
double moduloCm(int risoluzione) {
    return std::max(1, static_cast<int>(std::floor(risoluzione / 96.0 + 0.1))) * 2.54 / risoluzione;
}

Trovata cercaEtichetta(const QImage& pagina, int dpi, double xCm, double yCm) {
    const auto px = [dpi](double cm) { return qRound(cm / 2.54 * dpi); };
    const QRect zona =
        QRect(px(xCm - 0.3), px(yCm - 0.3), px(4.7), px(2.4)).intersected(pagina.rect());
    const auto scuro = [&](int x, int y) { return qGray(pagina.pixel(x, y)) < 128; };
    Trovata t;
    int cima = -1;
    for (int y = zona.top(); y <= zona.bottom() && cima < 0; ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            if (scuro(x, y)) {
                cima = y;
                break;
            }
    if (cima < 0) return t;
    // The left edge over the rows of the bars, clear of the text lines below them; then
    // the top of the first bar, below which the bars' middle row lies.
    int sinistra = zona.right();
    for (int y = cima; y < cima + px(0.5); ++y)
        for (int x = zona.left(); x < sinistra; ++x)
            if (scuro(x, y)) {
                sinistra = x;
                break;
            }
    const int colonna = sinistra + 1;
    int cimaBarre = zona.top();
    while (cimaBarre < zona.bottom() && !scuro(colonna, cimaBarre)) ++cimaBarre;
    // The edge where the grey crosses half way, between the centres of the two pixels.
    const auto bordo = [](int prima, int dopo, int indice) {
        return indice - 0.5 + (prima - 127.5) / std::max(1, prima - dopo);
    };
    const int mezzo = cimaBarre + px(0.2);
    t.x = bordo(qGray(pagina.pixel(sinistra - 1, mezzo)), qGray(pagina.pixel(sinistra, mezzo)),
                sinistra) *
          2.54 / dpi;
    t.y = bordo(qGray(pagina.pixel(colonna, cimaBarre - 1)),
                qGray(pagina.pixel(colonna, cimaBarre)), cimaBarre) *
          2.54 / dpi;
    // The white runs beside the bars, along the row through their middle: the symbol ends
    // where the white is twice as wide as a wide space.
    int prima = sinistra - 1;
    while (prima >= zona.left() && !scuro(prima, mezzo)) --prima;
    t.quieteSinistra = (sinistra - 1 - prima) * 2.54 / dpi;
    int ultimo = sinistra;
    for (int x = sinistra; x <= zona.right() && x - ultimo <= px(5 * 0.0265); ++x)
        if (scuro(x, mezzo)) ultimo = x;
    int dopo = ultimo + 1;
    while (dopo <= zona.right() && !scuro(dopo, mezzo)) ++dopo;
    t.quieteDestra = (dopo - ultimo - 1) * 2.54 / dpi;
    t.codice = decodifica(pagina.copy(zona));
    return t;
}

// The default margins, 7 mm from the left and 4 from the top.
constexpr double kSinistra = 0.7;
constexpr double kSopra = 0.4;

// Where the label image of a cell falls with the default settings.
QPointF angolo(int colonna, int riga) {
    return QPointF(kSinistra + colonna * 5.2, kSopra + riga * 2.7);
}

// Where its bars must start: ten modules of quiet zone into the image, and 5 pixels of the
// label (on whole dots of the printer) from its top.
QPointF inizioBarre(int colonna, int riga, int risoluzione = 1200) {
    return angolo(colonna, riga) +
           QPointF(10 * moduloCm(risoluzione),
                   std::lround(5 * risoluzione / 96.0) * 2.54 / risoluzione);
}

}  // namespace

class TestEtichette : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    // Holds the printed PDFs and is deleted with the test object. The tests give their files
    // different names, so one sheet does not overwrite another.
    QTemporaryDir uscita;

    // A product with the fields a label prints; no price when centesimi is null.
    qint64 prodotto(const QString& nome, const QVariant& centesimi,
                    const QString& marca = QStringLiteral("Acme"),
                    const QString& categoria = QStringLiteral("Scarpa"),
                    const QString& destinazione = QStringLiteral("Donna")) {
        DatiProva::Prodotto p(nome);
        if (!centesimi.isNull()) p.prezzo(Denaro::daCentesimi(centesimi.toLongLong()));
        p.pezzi(1)
            .testo(QStringLiteral("categoria"), categoria)
            .testo(QStringLiteral("destinazione"), destinazione)
            .testo(QStringLiteral("marca"), marca)
            .testo(QStringLiteral("colore"), QStringLiteral("Nero"))
            .testo(QStringLiteral("numerodimarticolo"), QStringLiteral("38"))
            .testo(QStringLiteral("codiceprodfornitore"), QStringLiteral("F-12"));
        return p.scrivi(*c);
    }
    void foto(qint64 codice) {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray dati;
        QBuffer b(&dati);
        img.save(&b, "PNG");
        Connessione f(FotoArchivio());
        f.esegui(QStringLiteral("INSERT INTO Foto (ID, foto) VALUES (?, ?)"), {codice, dati});
    }
    std::unique_ptr<Etichette> finestra() {
        auto w = std::make_unique<Etichette>();
        w->resize(1400, 900);
        w->show();
        return w;
    }
    // Shows a product through the code box, as a reader types it.
    void mostra(Etichette* w, qint64 codice) {
        w->codice()->clear();
        scrivi(w, QStringLiteral("%1").arg(codice, 5, 10, QLatin1Char('0')));
        invio(w);
    }
    // Cells filled with products of their own (a long name and brand, a price), as the
    // owner fills them; their codes.
    QStringList riempi(Etichette* w, const QList<QPoint>& celle) {
        QStringList codici;
        for (int n = 0; n < celle.size(); ++n) {
            const qint64 k = prodotto(QStringLiteral("Articolo %1 in pelle scamosciata").arg(n),
                                      1000 + n * 250, QStringLiteral("Calzaturificio Rossi"));
            codici << QStringLiteral("%1").arg(k, 5, 10, QLatin1Char('0'));
            mostra(w, k);
            w->foglio()->impostaCella(celle[n].x(), celle[n].y(),
                                      w->codice()->text() + w->pannelli()->prezzo());
        }
        return codici;
    }
    // Reads a cell's label on a rasterised page with the default margins: its code, where
    // its bars start and their quiet zones. Returns how far the bars are from their place.
    double leggi(const QImage& pagina, int dpi, QPoint cella, const QString& codice,
                 int risoluzione) {
        const QPointF atteso = inizioBarre(cella.x(), cella.y(), risoluzione);
        const QPointF a = angolo(cella.x(), cella.y());
        const Trovata t = cercaEtichetta(pagina, dpi, a.x(), a.y());
        const QString dove =
            QStringLiteral("%1 dpi, riga %2 colonna %3: %4 a (%5, %6), bianco %7 e %8 cm")
                .arg(dpi)
                .arg(cella.y() + 1)
                .arg(cella.x() + 1)
                .arg(t.codice)
                .arg(t.x)
                .arg(t.y)
                .arg(t.quieteSinistra)
                .arg(t.quieteDestra);
        [&] {
            QVERIFY2(t.codice == codice, qPrintable(dove));
            QVERIFY2(qAbs(t.x - atteso.x()) <= 0.02 && qAbs(t.y - atteso.y()) <= 0.02,
                     qPrintable(dove));
            // Ten modules, less the pixel an edge may lose to the rasterising.
            const double quiete = 10 * moduloCm(risoluzione) - 2.54 / dpi;
            QVERIFY2(t.quieteSinistra >= quiete && t.quieteDestra >= quiete, qPrintable(dove));
        }();
        return std::max(qAbs(t.x - atteso.x()), qAbs(t.y - atteso.y()));
    }
    // Prints the sheet to a PDF file through the printer choice.
    // A message answered after printing, when one is expected.
    QString stampa(Etichette* w, const QString& nome, bool messaggio = false) {
        const QString pdf = uscita.filePath(nome);
        Fixture::dialoghi().answerPrinter(true, [pdf](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
        });
        if (messaggio) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        trova<QAction>(w, "ID_Stampa")->trigger();
        return pdf;
    }

private slots:
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
        CreaChiave(chiaveImpostazioni());
    }
    void init() {
        c = std::make_unique<Connessione>(Archivio());
        c->esegui(QStringLiteral("DELETE FROM Prodotti"));
        DatiProva::azzeraContatore(*c, QStringLiteral("Prodotti"));
        Connessione(FotoArchivio()).esegui(QStringLiteral("DELETE FROM Foto"));
        for (const QString& n :
             {NomeImpostazione::margineSuperiore(), NomeImpostazione::margineSinistro(),
              NomeImpostazione::larghezzaEtichetta(), NomeImpostazione::altezzaEtichetta(),
              NomeImpostazione::carattereNome(), NomeImpostazione::carattereSize(),
              NomeImpostazione::valoreIncremento(), NomeImpostazione::primaEtichettaLibera()})
            ScriviTesto(n, QString());
    }
    void cleanup() {
        c.reset();
        VERIFICA_DIALOGHI();
    }

    void apertura() {
        auto w = finestra();
        QCOMPARE(w->objectName(), QStringLiteral("Etichette"));
        // Four columns of eleven rows make the 44 cells of a sheet; six dashes mark an empty one.
        for (int j = 0; j < 4; ++j) {
            QCOMPARE(w->foglio()->colonna(j)->count(), 11);
            QCOMPARE(w->foglio()->colonna(j)->accessibleName(), QString::number(j + 1));
            for (int i = 0; i < 11; ++i)
                QCOMPARE(w->foglio()->cella(j, i), QStringLiteral("------"));
        }
        // The row marks have no names to look up, so they are recognised by how their text starts:
        // one per row, eleven in all.
        QStringList segni;
        for (QLabel* l : w->foglio()->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("<--"))) segni << l->text();
        QCOMPARE(segni.size(), 11);
        QVERIFY(segni.contains(QStringLiteral("<--11")));
        QCOMPARE(trova<QAction>(w.get(), "ID_Uscita")->text(), QStringLiteral("USCITA"));
        QCOMPARE(trova<QAction>(w.get(), "ID_Stampa")->text(),
                 QStringLiteral("STAMPA CODICE A BARRE"));
        QCOMPARE(trova<QAction>(w.get(), "ID_OPZIONI")->text(), QStringLiteral("OPZIONI"));
        QCOMPARE(
            trova<QLabel>(w.get(), "Aiuto")->text().split(QLatin1Char('\n')),
            QStringList({QStringLiteral("- Per annullare il contenuto di una cella, selezionarla e "
                                        "prevere il tasto INVIO"),
                         QStringLiteral("- Per inserire il prodotto corrente fare doppio click "
                                        "nella cella interessata"),
                         QStringLiteral("- Per visualizzare il riferimento di una cella riempita "
                                        "fare un solo click su di essa")}));
        QLineEdit* codice = w->codice();
        QCOMPARE(codice->maxLength(), 5);
        QCOMPARE(codice->alignment(), Qt::AlignCenter);
        QCOMPARE(codice->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(codice->font().pointSize(), 12);
        QCOMPARE(codice->toolTip(),
                 QStringLiteral("...utilizzare il lettore codice a barre! Per "
                                "immissioni manuali confermare con il tasto Invio!"));
        QVERIFY(trova<QRadioButton>(w.get(), "StampaEntrambi")->isChecked());
        QCOMPARE(trova<QRadioButton>(w.get(), "StampaEntrambi")->text(),
                 QStringLiteral("STAMPA SIA COD.FORN. CHE NOME PROD. "));
        QVERIFY(trova<QRadioButton>(w.get(), "TagliaSenzaContorno")->isChecked());
        QVERIFY(!w->ricerca()->isVisible());
        QVERIFY(!w->opzioni()->isVisible());
        QCOMPARE(w->anteprima()->height(), kAltezzaAnteprima);
        QCOMPARE(w->superficieStampa(0)->altezza(), kAltezzaStampa);
    }

    // "ID_Stampa" opens the sheet once, with the main commands off; "USCITA" closes it and
    // switches them on again.
    void comando() {
        OspiteFinto host;
        registraComandiEtichette(host.registro(), host);
        host.Esegui(QStringLiteral("ID_Stampa"));
        // The second call must find the sheet already open: one child window, and the main
        // commands switched off once, not twice.
        host.Esegui(QStringLiteral("ID_Stampa"));
        QCOMPARE(host.figlie(), QStringList{QStringLiteral("Etichette")});
        QCOMPARE(host.disattivazioni(), 1);
        QVERIFY(!host.comandiAttivi());
        auto* w = trova<Etichette>(&host.cornice(), "Etichette");
        QVERIFY(w->parentWidget()->isMaximized());
        trova<QAction>(w, "ID_Uscita")->trigger();
        // Waits with the event loop running, since a closed window may leave the list of children
        // only after later events.
        QTRY_VERIFY(host.figlie().isEmpty());
        QVERIFY(host.comandiAttivi());
    }

    // The code box: a beep for every key while it does not hold five characters, the error
    // for a code that is not a number, and Enter shows the product or empties everything.
    void casellaCodice() {
        const qint64 scarpa = prodotto(QStringLiteral("Décolleté"), 4500);
        foto(scarpa);
        auto w = finestra();
        auto& d = Fixture::dialoghi();

        scrivi(w.get(), QStringLiteral("00001"));
        QCOMPARE(d.beeps(), 5);
        invio(w.get());
        QCOMPARE(d.beeps(), 5);
        QCOMPARE(pannello(w.get(), "Prodotto"), QStringLiteral("Décolleté"));
        QCOMPARE(pannello(w.get(), "Prezzo"), QStringLiteral("45,00"));
        QCOMPARE(trova<QLabel>(w.get(), "Prezzo")->toolTip(), QStringLiteral("87.132 lire"));
        QCOMPARE(pannello(w.get(), "Taglia"), QStringLiteral("38"));
        QCOMPARE(pannello(w.get(), "Colore"), QStringLiteral("Nero"));
        QCOMPARE(pannello(w.get(), "CodiceFornitore"), QStringLiteral("F-12"));
        QCOMPARE(pannello(w.get(), "Categoria"), QStringLiteral("Scarpa"));
        QCOMPARE(pannello(w.get(), "Marca"), QStringLiteral("Acme"));
        QCOMPARE(pannello(w.get(), "Destinazione"), QStringLiteral("Donna"));
        QVERIFY(!trova<QLabel>(w.get(), "Foto")->pixmap().isNull());
        QVERIFY(!tuttoBianco(w->anteprima()->immagine()));
        QCOMPARE(w->anteprima()->width(), 154);
        const QRect anteprima = w->anteprima()->geometry();
        QVERIFY(qAbs(anteprima.left() + anteprima.width() / 2.0 -
                     trova<QFrame>(w.get(), "CorniceAnteprima")->width() / 2.0) <= 1);

        // The box stays full: a next code is refused by the limit, Enter shows the same.
        scrivi(w.get(), QStringLiteral("2"));
        QCOMPARE(w->codice()->text(), QStringLiteral("00001"));

        // Not a number: the error, on Enter as on any key that types.
        w->codice()->setText(QStringLiteral("12a45"));
        d.answerMessage(MsgResult::Ok);
        invio(w.get());
        QCOMPARE(d.asked().last().icon, MsgIcon::Error);
        QCOMPARE(d.lastText(), kErrato);
        QTest::keyClick(w->codice(), Qt::Key_Backspace);  // correcting asks nothing
        QCOMPARE(w->codice()->text(), QStringLiteral("12a4"));

        // No such product: the box, the panels, the tip, the photo and the preview empty.
        w->codice()->clear();
        scrivi(w.get(), QStringLiteral("99999"));
        d.answerMessage(MsgResult::Ok);
        invio(w.get());
        QCOMPARE(d.lastText(), kNessuno);
        QCOMPARE(d.asked().last().icon, MsgIcon::Exclamation);
        QVERIFY(w->codice()->text().isEmpty());
        for (const char* n : {"Prodotto", "Prezzo", "Taglia", "Colore", "CodiceFornitore",
                              "Categoria", "Marca", "Destinazione"})
            QVERIFY2(pannello(w.get(), n).isEmpty(), n);
        QVERIFY(trova<QLabel>(w.get(), "Prezzo")->toolTip().isEmpty());
        QVERIFY(trova<QLabel>(w.get(), "Foto")->pixmap().isNull());
        QVERIFY(tuttoBianco(w->anteprima()->immagine()));

        // An empty box beeps on Enter and asks nothing.
        const int prima = d.beeps();
        invio(w.get());
        QCOMPARE(d.beeps(), prima + 1);
    }

    // Cells: double-click stores code and price, a click brings the cell's product back,
    // Enter empties it.
    void celle() {
        // With the numbering restarted, these are codes 00001 and 00002.
        const qint64 a = prodotto(QStringLiteral("Stivale"), 4500);
        const qint64 b = prodotto(QStringLiteral("Sandalo"), QVariant());
        auto w = finestra();
        auto& d = Fixture::dialoghi();
        FoglioEtichette* f = w->foglio();

        mostra(w.get(), a);
        doppioClic(w.get(), 0, 0);
        // Code and price are joined without a separator; the code's fixed five digits tell where
        // the price begins.
        QCOMPARE(f->cella(0, 0), QStringLiteral("0000145,00"));
        mostra(w.get(), b);
        doppioClic(w.get(), 1, 3);
        QCOMPARE(f->cella(1, 3), QStringLiteral("00002"));  // no price: the bare code

        clic(w.get(), 0, 0);
        QCOMPARE(w->codice()->text(), QStringLiteral("00001"));
        QCOMPARE(pannello(w.get(), "Prodotto"), QStringLiteral("Stivale"));
        // A click on the cell already selected shows it again.
        mostra(w.get(), b);
        // The row does not change here, so a reaction to selection changes alone would leave
        // product 2 on show; the click itself has to count.
        clic(w.get(), 0, 0);
        QCOMPARE(pannello(w.get(), "Prodotto"), QStringLiteral("Stivale"));

        // Double-clicking a filled cell keeps its own product.
        mostra(w.get(), b);
        doppioClic(w.get(), 0, 0);
        // Product 2 was in the box, but the first click put product 1 back, so the double-click
        // stores the same text again.
        QCOMPARE(f->cella(0, 0), QStringLiteral("0000145,00"));

        QTest::keyClick(f->colonna(0), Qt::Key_Return);
        QCOMPARE(f->cella(0, 0), QStringLiteral("------"));

        // An edited box without Enter: its code with the price last shown.
        mostra(w.get(), a);
        // Without Enter no product is looked up, and the price panel still shows the 45,00 of
        // product 1. The cell therefore gets 00007 with that price, although no product 7 exists.
        w->codice()->setText(QStringLiteral("00007"));
        doppioClic(w.get(), 2, 5);
        QCOMPARE(f->cella(2, 5), QStringLiteral("0000745,00"));

        // No five-character code: a beep, the cell unchanged.
        w->codice()->setText(QStringLiteral("12"));
        const int prima = d.beeps();
        doppioClic(w.get(), 3, 10);
        // Exactly one more beep for the whole gesture, so the plain click on the empty cell makes
        // no sound.
        QCOMPARE(d.beeps(), prima + 1);
        QCOMPARE(f->cella(3, 10), QStringLiteral("------"));
    }

    // The search: every product by code descending, the filters as bound values, the order,
    // and a picked row brought up.
    void ricerca() {
        // Codes are given in order of insertion: zoccolo 1, Ballerina 2, anfibio 3. The apostrophe
        // in the brand would break a filter pasted into the SQL text.
        const qint64 uno = prodotto(QStringLiteral("zoccolo"), 1000, QStringLiteral("L'Artigiano"));
        prodotto(QStringLiteral("Ballerina"), 2000, QStringLiteral("Acme"));
        prodotto(QStringLiteral("anfibio"), 3000, QStringLiteral("L'Artigiano"),
                 QStringLiteral("Stivale"));
        c->esegui(QStringLiteral("INSERT INTO MAR (Marchio) VALUES ('L''Artigiano')"));
        c->esegui(QStringLiteral("INSERT INTO MAR (Marchio) VALUES ('Acme')"));
        auto w = finestra();
        // Reads the names from the model in its current order, so it has to be called again after
        // a filter or order changes.
        const auto nomi = [&] {
            QStringList r;
            ModelloFinestra* m = w->ricerca()->modello();
            for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, 2).data().toString();
            return r;
        };
        trova<QToolButton>(w.get(), "CercaProdotto")->click();
        QVERIFY(w->ricerca()->isVisible());
        QCOMPARE(nomi(), QStringList({QStringLiteral("anfibio"), QStringLiteral("Ballerina"),
                                      QStringLiteral("zoccolo")}));
        QTableView* g = w->ricerca()->griglia();
        QCOMPARE(g->columnWidth(0), 40);
        QVERIFY(g->isColumnHidden(1));
        QCOMPARE(g->columnWidth(2), 133);
        QVERIFY(g->isColumnHidden(6) && g->isColumnHidden(7) && g->isColumnHidden(8));
        QCOMPARE(g->columnWidth(9), 46);

        auto* marca = trova<QComboBox>(w.get(), "FiltroMarca");
        marca->setCurrentText(QStringLiteral("L'Artigiano"));
        // Qt sends activated only for a choice made by the user, not for setCurrentText(), so the
        // signal is sent by hand to make the filter run.
        emit marca->activated(marca->currentIndex());
        QCOMPARE(nomi(), QStringList({QStringLiteral("anfibio"), QStringLiteral("zoccolo")}));
        auto* categoria = trova<QComboBox>(w.get(), "FiltroCategoria");
        categoria->setCurrentText(QStringLiteral("Scarpa"));
        emit categoria->activated(categoria->currentIndex());
        // The two filters add up: anfibio has the brand but is a Stivale, Ballerina is a Scarpa of
        // another brand, and only zoccolo passes both.
        QCOMPARE(nomi(), QStringList({QStringLiteral("zoccolo")}));
        // The first entry stands for no category, so only the brand filter is left.
        categoria->setCurrentIndex(0);
        emit categoria->activated(0);
        trova<QCheckBox>(w.get(), "OrdineInverso")->click();
        QCOMPARE(nomi(), QStringList({QStringLiteral("zoccolo"), QStringLiteral("anfibio")}));
        trova<QRadioButton>(w.get(), "OrdinaPerCodice")->click();
        // The reverse order is still switched on, so sorting by code now runs from 3 to 1; just
        // before, the same switch had the names running from z to a.
        QCOMPARE(nomi(), QStringList({QStringLiteral("anfibio"), QStringLiteral("zoccolo")}));

        // Picking the row of "zoccolo" (code 1).
        const QModelIndex riga = w->ricerca()->modello()->index(1, 0);
        // Stands for the user opening a row of the grid. Row 1 is the second of the two left by
        // the brand filter.
        emit g->activated(riga);
        QVERIFY(!w->ricerca()->isVisible());
        QCOMPARE(w->codice()->text(), QStringLiteral("%1").arg(uno, 5, 10, QLatin1Char('0')));
        QCOMPARE(pannello(w.get(), "Prodotto"), QStringLiteral("zoccolo"));

        trova<QToolButton>(w.get(), "CercaProdotto")->click();
        trova<QToolButton>(w.get(), "ChiudiRicerca")->click();
        QVERIFY(!w->ricerca()->isVisible());
    }

    // A code of six digits picked in the grid cannot be brought up: a beep only.
    void codiceLungo() {
        // Writes the code itself instead of leaving it to the automatic numbering, to get one that
        // does not fit the five-character box.
        DatiProva::Prodotto(QStringLiteral("Lungo"))
            .campo(QStringLiteral("codice"), 123456)
            .scrivi(*c);
        auto w = finestra();
        trova<QToolButton>(w.get(), "CercaProdotto")->click();
        const int prima = Fixture::dialoghi().beeps();
        emit w->ricerca()->griglia()->activated(w->ricerca()->modello()->index(0, 0));
        QCOMPARE(Fixture::dialoghi().beeps(), prima + 1);
        QVERIFY(pannello(w.get(), "Prodotto").isEmpty());
    }

    // A full sheet printed to PDF with the default settings, without a warning: every label
    // decodes to its code at its place, at 300 and at 203 dots per inch, within 0.2 mm, with
    // its quiet zones; the labels are drawn, not pasted as pictures, and their text is text.
    void stampaFoglio() {
        auto w = finestra();
        QList<QPoint> celle;
        for (int n = 0; n < 44; ++n) celle << QPoint(n % 4, n / 4);
        const QStringList codici = riempi(w.get(), celle);
        const QString pdf = stampa(w.get(), QStringLiteral("foglio.pdf"));
        QVERIFY(QFile::exists(pdf));
        QVERIFY(QFile::exists(Fixture::cartella() + QStringLiteral("/~991.bmp")));
        // The walk ends on row 11 of every column, with the last label's product shown.
        for (int j = 0; j < 4; ++j) QCOMPARE(w->foglio()->selezionata(j), 10);
        QCOMPARE(w->codice()->text(), codici.last());

        for (const int dpi : {300, 203}) {
            const QImage pagina = pagine(pdf, dpi).value(0);
            QVERIFY(!pagina.isNull());
            double peggiore = 0;
            for (int n = 0; n < 44; ++n)
                peggiore = std::max(peggiore, leggi(pagina, dpi, celle[n], codici[n], 1200));
            qInfo("%d dpi: 44 etichette lette, scarto massimo %.3f mm", dpi, peggiore * 10);
        }

        QProcess immagini;
        immagini.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(immagini.waitForFinished(30000));
        // The header alone: no picture in the document.
        QCOMPARE(QString::fromLatin1(immagini.readAllStandardOutput()).trimmed().count(u'\n'), 1);
        QProcess testo;
        testo.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(testo.waitForFinished(30000));
        const QString scritto = QString::fromUtf8(testo.readAllStandardOutput());
        for (int n = 0; n < 44; ++n) {
            const QString riga = codici[n] + QStringLiteral(" - € ") +
                                 Formato::euro(Denaro::daCentesimi(1000 + n * 250));
            QVERIFY2(scritto.contains(riga), qPrintable(riga));
            QVERIFY(scritto.contains(QStringLiteral("Articolo %1").arg(n)));
        }
    }

    // Every size mark and the font sizes that crowd the label, on printers of 1200, 300 and
    // 203 dots per inch: the labels of the first and last rows all decode, with ten modules
    // of white beside their bars.
    void segniEGrandezze_data() {
        QTest::addColumn<QString>("contorno");
        QTest::addColumn<QString>("grandezza");
        QTest::addColumn<int>("risoluzione");
        for (const char* contorno : {"TagliaCerchio", "TagliaRettangolo", "TagliaSenzaContorno"})
            for (const char* grandezza : {"8", "12"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 %2 pt")
                                   .arg(QLatin1String(contorno), QLatin1String(grandezza))))
                    << QString::fromLatin1(contorno) << QString::fromLatin1(grandezza) << 1200;
        for (const int risoluzione : {300, 203})
            for (const char* grandezza : {"8", "12"})
                QTest::newRow(qPrintable(QStringLiteral("rettangolo %1 pt a %2 dpi")
                                             .arg(QLatin1String(grandezza))
                                             .arg(risoluzione)))
                    << QStringLiteral("TagliaRettangolo") << QString::fromLatin1(grandezza)
                    << risoluzione;
    }
    void segniEGrandezze() {
        QFETCH(QString, contorno);
        QFETCH(QString, grandezza);
        QFETCH(int, risoluzione);
        ScriviTesto(NomeImpostazione::carattereSize(), grandezza);
        auto w = finestra();
        trova<QRadioButton>(w.get(), qPrintable(contorno))->click();
        QList<QPoint> celle;
        for (const int riga : {0, 10})
            for (int colonna = 0; colonna < 4; ++colonna) celle << QPoint(colonna, riga);
        const QStringList codici = riempi(w.get(), celle);
        const QString pdf = uscita.filePath(QStringLiteral("segni.pdf"));
        Fixture::dialoghi().answerPrinter(true, [pdf, risoluzione](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            p.setResolution(risoluzione);
        });
        trova<QAction>(w.get(), "ID_Stampa")->trigger();
        for (const int dpi : {300, 203}) {
            const QImage pagina = pagine(pdf, dpi).value(0);
            QVERIFY(!pagina.isNull());
            for (int n = 0; n < celle.size(); ++n)
                leggi(pagina, dpi, celle[n], codici[n], risoluzione);
        }
    }

    // Cancelling prints nothing; an empty sheet prints one blank page; a deleted product is
    // left out and named afterwards.
    void casiDiStampa() {
        auto w = finestra();
        auto& d = Fixture::dialoghi();
        d.answerPrinter(false);
        trova<QAction>(w.get(), "ID_Stampa")->trigger();
        QVERIFY(!QFile::exists(uscita.filePath(QStringLiteral("annullato.pdf"))));

        // Closing while the sheet prints waits for the end of the sheet.
        bool chiusa = true;
        QTimer::singleShot(0, w.get(), [&] { chiusa = w->close(); });
        const QString vuoto = stampa(w.get(), QStringLiteral("vuoto.pdf"));
        QVERIFY(!chiusa);
        QVERIFY(w->isVisible());
        for (const int dpi : {60, 203}) {
            const QList<QImage> p = pagine(vuoto, dpi);
            QCOMPARE(p.size(), 1);
            QVERIFY(tuttoBianco(p.first()));
        }

        const qint64 resta = prodotto(QStringLiteral("Resta"), 1500);
        const qint64 va = prodotto(QStringLiteral("Cancellato"), 2500);
        mostra(w.get(), resta);
        doppioClic(w.get(), 0, 0);
        mostra(w.get(), va);
        doppioClic(w.get(), 2, 1);
        doppioClic(w.get(), 3, 4);
        c->esegui(QStringLiteral("DELETE FROM Prodotti WHERE codice = ?"), {va});
        const QString pdf = stampa(w.get(), QStringLiteral("cancellato.pdf"), true);
        QCOMPARE(d.asked().last().icon, MsgIcon::Exclamation);
        QVERIFY(d.lastText().endsWith(QStringLiteral(": 00002")));
        QCOMPARE(w->foglio()->cella(2, 1), QStringLiteral("0000225,00"));  // the sheet stays
        const QImage pagina = pagine(pdf, 300).value(0);
        QCOMPARE(cercaEtichetta(pagina, 300, kSinistra, kSopra).codice, QStringLiteral("00001"));
        QCOMPARE(cercaEtichetta(pagina, 300, angolo(2, 1).x(), angolo(2, 1).y()).x, -1.0);
        QCOMPARE(cercaEtichetta(pagina, 300, angolo(3, 4).x(), angolo(3, 4).y()).x, -1.0);
    }

    // The settings panel: defaults shown in the user's locale, "Predefiniti" stores nothing,
    // "Applica" stores the texts as typed, and they read back as numbers.
    void impostazioni() {
        auto w = finestra();
        trova<QAction>(w.get(), "ID_OPZIONI")->trigger();
        OpzioniEtichette* o = w->opzioni();
        QVERIFY(o->isVisible());
        const auto casella = [&](const char* nome) { return trova<QLineEdit>(o, nome); };
        QCOMPARE(casella("MargineSuperiore")->text(), QStringLiteral("4"));
        QCOMPARE(casella("MargineSinistro")->text(), QStringLiteral("7"));
        QCOMPARE(casella("LarghezzaEtichetta")->text(), QStringLiteral("5,2"));
        QCOMPARE(casella("AltezzaEtichetta")->text(), QStringLiteral("2,7"));
        QCOMPARE(casella("CarattereSize")->text(), QStringLiteral("8"));
        QCOMPARE(casella("ValoreIncremento")->text(), QStringLiteral("700"));
        auto* carattere = trova<QComboBox>(o, "CarattereNome");
        QCOMPARE(carattere->currentText(), QStringLiteral("Arial"));
        QCOMPARE(carattere->count(), 6);
        QVERIFY(carattere->isEditable());

        // The arrows step in the locale.
        trova<QToolButton>(o, "LarghezzaEtichettaSu")->click();
        QCOMPARE(casella("LarghezzaEtichetta")->text(), QStringLiteral("5,3"));
        casella("AltezzaEtichetta")->setText(QStringLiteral("3,1"));
        casella("MargineSuperiore")->setText(QStringLiteral("dieci"));
        carattere->setCurrentText(QStringLiteral("DejaVu Serif"));
        trova<QPushButton>(o, "Predefiniti")->click();
        QCOMPARE(casella("LarghezzaEtichetta")->text(), QStringLiteral("5,2"));
        QVERIFY(o->isVisible());
        QVERIFY(LeggiTesto(NomeImpostazione::larghezzaEtichetta()).isEmpty());

        casella("AltezzaEtichetta")->setText(QStringLiteral("2,7"));
        casella("LarghezzaEtichetta")->setText(QStringLiteral("6,35"));
        casella("MargineSuperiore")->setText(QStringLiteral("dieci"));
        trova<QPushButton>(o, "Applica")->click();
        QVERIFY(!o->isVisible());
        QCOMPARE(LeggiTesto(NomeImpostazione::altezzaEtichetta()), QStringLiteral("2,7"));
        QCOMPARE(LeggiTesto(NomeImpostazione::larghezzaEtichetta()), QStringLiteral("6,35"));
        QCOMPARE(LeggiTesto(NomeImpostazione::margineSuperiore()), QStringLiteral("dieci"));
        QCOMPARE(LeggiTesto(NomeImpostazione::valoreIncremento()), QStringLiteral("700"));
        const ImpostazioniEtichette i = ImpostazioniEtichette::leggi();
        QCOMPARE(i.altezza, 2.7);
        QCOMPARE(i.larghezza, 6.35);
        QCOMPARE(i.margineSuperiore, 4.0);  // not a number: its default
        QCOMPARE(i.margineSinistro, 7.0);

        // What was typed comes back as typed.
        trova<QAction>(w.get(), "ID_OPZIONI")->trigger();
        QCOMPARE(casella("MargineSuperiore")->text(), QStringLiteral("dieci"));
        trova<QPushButton>(o, "Applica")->click();
    }

    // A sheet that leaves the page is said: the settings panel while the values are typed,
    // the print before the page goes out, for the filled cells only; No prints nothing.
    void fuoriPagina() {
        auto w = finestra();
        trova<QAction>(w.get(), "ID_OPZIONI")->trigger();
        OpzioniEtichette* o = w->opzioni();
        QLabel* avviso = o->avviso();
        QVERIFY(!avviso->isVisible());  // the defaults fit A4
        trova<QLineEdit>(o, "MargineSuperiore")->setText(QStringLiteral("15"));
        QVERIFY(avviso->isVisible());
        QVERIFY(avviso->text().contains(QStringLiteral(" le etichette della riga 11 escono ")));
        trova<QLineEdit>(o, "MargineSinistro")->setText(QStringLiteral("25"));
        QCOMPARE(avviso->text(),
                 QStringLiteral("Attenzione: con questi valori le etichette della colonna 4 e "
                                "della riga 11 escono dal foglio A4 e in stampa verrebbero "
                                "tagliate."));
        trova<QLineEdit>(o, "LarghezzaEtichetta")->setText(QStringLiteral("7,5"));
        QVERIFY(avviso->text().contains(QStringLiteral("delle colonne 3, 4 e della riga 11")));
        trova<QPushButton>(o, "Predefiniti")->click();
        QVERIFY(!avviso->isVisible());
        trova<QLineEdit>(o, "MargineSuperiore")->setText(QStringLiteral("15"));
        trova<QLineEdit>(o, "MargineSinistro")->setText(QStringLiteral("25"));
        trova<QPushButton>(o, "Applica")->click();
        QCOMPARE(LeggiTesto(NomeImpostazione::margineSinistro()), QStringLiteral("25"));

        // Only the first label fits; the one of column 4 and the one of row 11 do not.
        const QStringList codici = riempi(w.get(), {QPoint(0, 0), QPoint(3, 0), QPoint(0, 10)});
        auto& d = Fixture::dialoghi();
        const QString pdf = uscita.filePath(QStringLiteral("fuori.pdf"));
        d.answerPrinter(true, [pdf](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
        });
        d.answerMessage(MsgResult::No);
        trova<QAction>(w.get(), "ID_Stampa")->trigger();
        QCOMPARE(d.asked().last().icon, MsgIcon::Exclamation);
        QCOMPARE(d.asked().last().buttons, MsgButtons::YesNo);
        QCOMPARE(d.lastText(),
                 QStringLiteral("Attenzione: 2 etichette del foglio (colonna 4 e riga 11) escono "
                                "dall'area stampabile della pagina e non verranno stampate per "
                                "intero.\nControllare i margini e le misure in OPZIONI.\n"
                                "Stampare ugualmente?"));
        QVERIFY(!QFile::exists(pdf));

        d.answerPrinter(true, [pdf](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
        });
        d.answerMessage(MsgResult::Yes);
        trova<QAction>(w.get(), "ID_Stampa")->trigger();
        QCOMPARE(cercaEtichetta(pagine(pdf, 300).value(0), 300, 2.5, 1.5).codice, codici[0]);

        // With the two cells emptied the sheet goes out without a word.
        w->foglio()->impostaCella(3, 0, FoglioEtichette::vuota());
        w->foglio()->impostaCella(0, 10, FoglioEtichette::vuota());
        stampa(w.get(), QStringLiteral("dentro.pdf"));
        QCOMPARE(d.asked().last().kind, ScriptedInteraction::Kind::Printer);
    }

    // Codes handed over by another window: the sheet opens (once) and takes one label a code
    // into its next free cells; a product no longer in the file and a code too long for the
    // label are told, and leave no cell behind.
    void etichetteConsegnate() {
        OspiteFinto host;
        registraComandiEtichette(host.registro(), host);
        const qint64 a = prodotto(QStringLiteral("Stivale"), 1250);
        const qint64 b = prodotto(QStringLiteral("Sandalo"), QVariant());
        const qint64 tolto = prodotto(QStringLiteral("Tolto"), 900);
        c->esegui(QStringLiteral("DELETE FROM Prodotti WHERE codice = ?"), {tolto});
        auto& d = Fixture::dialoghi();
        d.answerMessage(MsgResult::Ok);
        consegnaEtichette({a, a, tolto, b, 123456, tolto});
        QCOMPARE(host.figlie(), QStringList{QStringLiteral("Etichette")});
        auto* w = trova<Etichette>(&host.cornice(), "Etichette");
        QCOMPARE(d.asked().last().icon, MsgIcon::Exclamation);
        QCOMPARE(d.lastText().split(QStringLiteral("\r\n")),
                 QStringList({QStringLiteral("Le etichette dei seguenti codici non sono state "
                                             "messe nel foglio perché il prodotto non è più in "
                                             "archivio: 00003"),
                              QStringLiteral("Le etichette dei seguenti codici non sono state "
                                             "messe nel foglio perché l'etichetta porta codici "
                                             "di cinque cifre al massimo: 123456")}));
        FoglioEtichette* f = w->foglio();
        QCOMPARE(QStringList({f->cella(0, 0), f->cella(1, 0), f->cella(2, 0), f->cella(3, 0)}),
                 QStringList({QStringLiteral("0000112,50"), QStringLiteral("0000112,50"),
                              QStringLiteral("00002"), QStringLiteral("------")}));
        QCOMPARE(f->fogli(), 1);
        QCOMPARE(f->numeroFoglio()->text(), QStringLiteral("Foglio 1 di 1"));
        QVERIFY(!f->successivo()->isEnabled());

        // Into the open window, after its last label: a cell left empty before it stays so.
        f->impostaCella(0, 0, FoglioEtichette::vuota());
        consegnaEtichette({b});
        QCOMPARE(host.figlie(), QStringList{QStringLiteral("Etichette")});
        QCOMPARE(f->cella(3, 0), QStringLiteral("00002"));
        QCOMPARE(f->cella(0, 0), FoglioEtichette::vuota());
        QVERIFY(ritiraEtichette().isEmpty());

        // Handed over while the sheet prints: they come in once it is done.
        const QString pdf = uscita.filePath(QStringLiteral("consegnate.pdf"));
        d.answerPrinter(true, [pdf](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
        });
        d.answerMessage(MsgResult::No);  // the labels printed stay on the sheet
        QTimer::singleShot(0, w, [a] { consegnaEtichette({a}); });
        trova<QAction>(w, "ID_Stampa")->trigger();
        QCOMPARE(f->cella(0, 1), FoglioEtichette::vuota());
        QTRY_COMPARE(f->cella(0, 1), QStringLiteral("0000112,50"));
        QCOMPARE(d.asked().last().icon, MsgIcon::Question);
    }

    // A half-used paper sheet: the labels start at its first free cell, run on to a second
    // sheet, and both print, one page each, every label decoding where it belongs; the first
    // free cell moves on after the last label printed, and a further hand-over asks before
    // it puts the printed labels aside.
    void piuFogli() {
        auto w = finestra();
        FoglioEtichette* f = w->foglio();
        QSpinBox* libera = f->casellaPrimaLibera();
        QCOMPARE(libera->value(), 1);
        libera->setValue(41);
        QCOMPARE(LeggiTesto(NomeImpostazione::primaEtichettaLibera()), QStringLiteral("41"));
        QCOMPARE(f->colonna(3)->item(9)->toolTip(),
                 QStringLiteral("Etichetta già usata sul foglio"));
        QVERIFY(f->colonna(0)->item(10)->toolTip().isEmpty());

        QList<qint64> codici;
        for (int n = 0; n < 10; ++n)
            codici << prodotto(QStringLiteral("Pezzo %1").arg(n), 2000 + n * 100);
        consegnaEtichette(codici);  // no host: they wait for the window
        w->prendiEtichetteInAttesa();
        QCOMPARE(f->fogli(), 2);
        QCOMPARE(f->corrente(), 0);
        QCOMPARE(f->numeroFoglio()->text(), QStringLiteral("Foglio 1 di 2"));
        QVERIFY(f->numeroFoglio()->font().bold());
        QVERIFY(f->successivo()->isEnabled() && !f->precedente()->isEnabled());
        QCOMPARE(f->cella(0, 9), FoglioEtichette::vuota());
        QCOMPARE(f->cella(0, 10), QStringLiteral("0000120,00"));
        f->successivo()->click();
        QCOMPARE(f->numeroFoglio()->text(), QStringLiteral("Foglio 2 di 2"));
        QCOMPARE(f->cella(1, 1), QStringLiteral("0001029,00"));
        QCOMPARE(f->cella(2, 1), FoglioEtichette::vuota());
        // The used look is the first sheet's only.
        QVERIFY(f->colonna(0)->item(5)->toolTip().isEmpty());

        const QList<QImage> p = pagine(stampa(w.get(), QStringLiteral("due.pdf")), 300);
        QCOMPARE(p.size(), 2);
        const auto testo = [](qint64 k) {
            return QStringLiteral("%1").arg(k, 5, 10, QLatin1Char('0'));
        };
        for (int n = 0; n < 10; ++n) {
            const int cella = n < 4 ? 40 + n : n - 4;
            leggi(p[n < 4 ? 0 : 1], 300, QPoint(cella % 4, cella / 4), testo(codici[n]), 1200);
        }
        QCOMPARE(cercaEtichetta(p[0], 300, kSinistra, kSopra).x, -1.0);
        QCOMPARE(f->corrente(), 1);  // the sheet shown before printing
        QCOMPARE(libera->value(), 7);
        QCOMPARE(LeggiTesto(NomeImpostazione::primaEtichettaLibera()), QStringLiteral("7"));

        auto& d = Fixture::dialoghi();
        d.answerMessage(MsgResult::No);
        consegnaEtichette({codici[0]});
        w->prendiEtichetteInAttesa();
        QCOMPARE(d.asked().last().icon, MsgIcon::Question);
        QCOMPARE(d.lastText(), QStringLiteral("Le etichette del foglio sono già state "
                                              "stampate.\r\nToglierle dal foglio prima di "
                                              "aggiungere le nuove?"));
        QCOMPARE(f->cella(2, 1), QStringLiteral("0000120,00"));  // kept, and after them
        QCOMPARE(f->fogli(), 2);

        stampa(w.get(), QStringLiteral("ancora.pdf"));
        QCOMPARE(libera->value(), 8);
        d.answerMessage(MsgResult::Yes);
        consegnaEtichette({codici[1], codici[2]});
        w->prendiEtichetteInAttesa();
        QCOMPARE(f->fogli(), 1);
        QCOMPARE(f->cella(3, 1), QStringLiteral("0000221,00"));
        QCOMPARE(f->cella(0, 2), QStringLiteral("0000322,00"));
        int piene = 0;
        for (int n = 0; n < FoglioEtichette::kCelle; ++n)
            piene += f->cellaDi(0, n) != FoglioEtichette::vuota();
        QCOMPARE(piene, 2);

        // A full last sheet: the next paper starts at its first cell.
        QList<qint64> pieno;
        for (int n = 0; n < 35 + 44; ++n) pieno << codici[n % 10];
        consegnaEtichette(pieno);
        w->prendiEtichetteInAttesa();
        QCOMPARE(f->fogli(), 2);
        QCOMPARE(f->cellaDi(0, 43).left(5), testo(codici[4]));
        QCOMPARE(f->cellaDi(1, 43).left(5), testo(codici[8]));
        stampa(w.get(), QStringLiteral("pieno.pdf"));
        QCOMPARE(LeggiTesto(NomeImpostazione::primaEtichettaLibera()), QStringLiteral("1"));
    }

    // The label pitch from the settings moves the printed labels; the font changes the next
    // label drawn.
    void impostazioniInStampa() {
        ScriviTesto(NomeImpostazione::margineSuperiore(), QStringLiteral("20"));
        ScriviTesto(NomeImpostazione::margineSinistro(), QStringLiteral("10,5"));
        ScriviTesto(NomeImpostazione::altezzaEtichetta(), QStringLiteral("3,5"));
        const qint64 k = prodotto(QStringLiteral("Mocassino"), 5000);
        auto w = finestra();
        mostra(w.get(), k);
        const QImage prima = w->anteprima()->immagine();
        doppioClic(w.get(), 1, 2);
        const QImage pagina =
            pagine(stampa(w.get(), QStringLiteral("impostazioni.pdf")), 300).value(0);
        const Trovata t = cercaEtichetta(pagina, 300, 1.05 + 5.2, 2.0 + 2 * 3.5);
        QCOMPARE(t.codice, QStringLiteral("00001"));
        const QPointF scarto = inizioBarre(0, 0) - angolo(0, 0);
        QVERIFY2(qAbs(t.x - (1.05 + 5.2 + scarto.x())) <= 0.02, qPrintable(QString::number(t.x)));
        QVERIFY2(qAbs(t.y - (2.0 + 7.0 + scarto.y())) <= 0.02, qPrintable(QString::number(t.y)));

        ScriviTesto(NomeImpostazione::carattereSize(), QStringLiteral("11"));
        mostra(w.get(), k);
        QVERIFY(w->anteprima()->immagine() != prima);
    }
};

// The class with Q_OBJECT is defined in a source file, so the code moc generates for it has to be
// included here, after the class.
CALZORIA_TEST_MAIN(TestEtichette)
#include "tst_etichette.moc"
