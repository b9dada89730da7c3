/*
 * Drives the product card Chiavi through its own buttons, boxes and dialogs, then checks both what
 * the card shows and what it stored in Archivio() and FotoArchivio(). A test usually seeds rows,
 * opens the card with apri, and waits for GiaAttivato, because the first activation is what fills
 * position and count. Answers to message and file dialogs are queued in Fixture::dialoghi() before
 * the click that raises them, and asked() and lastText() are read afterwards. Slots ending in
 * _data supply the rows for the slot of the same name, and init and cleanup run around each row,
 * so product codes start again from 1. The helpers ahead of the class build picture bytes with
 * known size, colours and orientation for the photo tests.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "catalogue/Chiavi.h"
#include "catalogue/ComandiCatalogo.h"
#include "catalogue/FotoDaFile.h"
#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "registry/AAVisIncar.h"
#include "registry/RicercaCliente.h"
#include "shell/MDIForm1.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"

using namespace Controlli;

namespace {

// A folder of this test process's own outside the program folder, where the user's picture
// files are: the suite runs more than once at the same time.
QString fuori() {
    // absolutePath() of the program folder's path is its parent, so a program folder /x/prog gives
    // /x/fuori, a sibling and not a subfolder. Tests on the current directory need that
    // difference: a picture chosen here lies outside the folder the card must return to.
    const QString percorso =
        QFileInfo(Fixture::cartella()).absolutePath() + QStringLiteral("/fuori");
    // mkpath also succeeds when the folder is already there, so each helper can call fuori()
    // without checking first.
    QDir().mkpath(percorso);
    return percorso;
}

// Returns the full path, ready to be queued as the answer to a file dialog. The QFile is local, so
// it is closed and its data flushed before the caller gets the path back.
QString scrivi(const QString& nome, const QByteArray& dati) {
    const QString percorso = fuori() + QLatin1Char('/') + nome;
    QFile f(percorso);
    // WriteOnly truncates an existing file. Names such as troncata.jpg are used by more than one
    // data row, and a shorter content must not keep the tail of a longer one written earlier.
    f.open(QIODevice::WriteOnly);
    f.write(dati);
    return percorso;
}

// A picture file of exactly the size asked: a PNG with padding after its end, which the
// picture readers ignore.
QString immagine(const QString& nome, qint64 dimensione, QColor colore = Qt::red) {
    // Gives a 40 x 30 picture in a single colour, which fotoEsportata relies on when it checks the
    // size and one pixel. PNG loses nothing, so the colour read back from the stored bytes is
    // exact.
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(colore);
    QByteArray dati;
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    // A dimensione of 0 means no padding. Otherwise the zero bytes make up the difference: for
    // 50,000 asked and a PNG of n bytes, 50,000 - n are added. The size asked must therefore not
    // be smaller than the PNG itself, and fotoLimite checks the resulting file size before using
    // it.
    if (dimensione > 0) dati.append(QByteArray(dimensione - dati.size(), '\0'));
    return scrivi(nome, dati);
}

// A photo as a phone takes it: the left half red, the right half blue, with a grain that
// keeps it from compressing much; the orientation the phone recorded, in an Exif segment
// right after the start marker (1: upright already).
QByteArray fotoTelefono(int larghezza, int altezza, int orientamento = 1,
                        const char* formato = "jpeg", bool progressiva = false) {
    // RGB32 stores one QRgb per pixel, which is what allows the scan line to be cast and written
    // by index below. Another format would need a different way of writing the pixels.
    QImage img(larghezza, altezza, QImage::Format_RGB32);
    // The seed is fixed, so the grain and the resulting picture are the same on each run. The size
    // checks in fotoRidotta (over 1,000,000 bytes before, between 40,000 and 50,000 after) would
    // otherwise depend on chance.
    quint32 seme = 12345;
    for (int y = 0; y < altezza; ++y) {
        auto* riga = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < larghezza; ++x) {
            // The product overflows 32 bits on purpose: unsigned arithmetic wraps by definition,
            // so the sequence stays well defined. With a signed type the same line would be
            // undefined behaviour.
            seme = seme * 1103515245u + 12345u;
            // Takes the grain from the upper 16 bits, which vary better than the low ones in this
            // kind of generator, and keeps it between 0 and 47.
            const int g = int((seme >> 16) % 48);
            // The main channel runs from 200 to 223 and the other two from 0 to 47. For g = 47 a
            // left pixel is (223, 47, 47), for g = 0 it is (200, 0, 0). fotoRidotta tests for more
            // than 150 and less than 80, which leaves room on both sides for JPEG loss and
            // scaling.
            riga[x] = x < larghezza / 2 ? qRgb(200 + g / 2, g, g) : qRgb(g, g, 200 + g / 2);
        }
    }
    QByteArray dati;
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, formato);
    w.setQuality(95);
    w.setProgressiveScanWrite(progressiva);
    w.write(img);
    // The segment goes in at offset 2, past the two bytes of the JPEG start marker, so an
    // orientation other than 1 makes sense for JPEG output only. The PNG row of fotoRidotta_data
    // passes 1 and its bytes stay as the writer made them.
    if (orientamento != 1) {
        QByteArray exif = QByteArray::fromHex(
            "FFE10022457869660000"
            "4D4D002A00000008"
            "0001"
            "011200030000000100000000"
            "00000000");
        // The index is counted in bytes over the joined hex rows: the first three hold 10 + 8 + 2
        // = 20 bytes, so 29 is the tenth byte of the fourth row. Adding or removing bytes ahead of
        // it means moving this index as well.
        exif[29] = char(orientamento);
        dati.insert(2, exif);
    }
    return dati;
}

// A real JPEG whose header claims 60,000 x 60,000 points.
QByteArray jpegEnorme() {
    // Starts from a small 16 x 16 photo, so the file stays tiny while its header claims a huge
    // picture. A reader that trusted the header would have to reserve memory for 3,600 million
    // points.
    QByteArray dati = fotoTelefono(16, 16);
    // FFC0 is the frame header of a baseline JPEG. The photo above is made with progressiva false;
    // a progressive one carries a different marker, and this search would not find the header.
    const qsizetype sof = dati.indexOf(QByteArray::fromHex("FFC0"));
    // Height and width are 16-bit numbers, high byte first, at offsets 5 and 7 from the marker.
    // 0xEA60 is 234 * 256 + 96 = 60,000, written in turn to both.
    for (int i : {5, 7}) {
        dati[sof + i] = char(0xEA);
        dati[sof + i + 1] = char(0x60);
    }
    return dati;
}

}  // namespace

// Qt Test uses one object for the whole run, so the three members outlive a single test and have
// to be rebuilt or released around it. c is the test's own view of the archive, opened by init.
// The card lives in ospite, filled by apri, or in mdi, filled by dalMenuPrincipale, and a test
// opens it in one of the two. Pointers such as scheda belong to those windows and are never
// deleted by the tests.
class TestChiavi : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    std::unique_ptr<OspiteFinto> ospite;
    std::unique_ptr<MDIForm1> mdi;

    // A product as the card's tests expect it: 30.00 to sell, 15.00 bought, 2 pieces, size 42,
    // the supplier's article code made from the description.
    qint64 prodotto(const QString& descrizione, const QString& categoria = {}) {
        // Returns what scrivi gives back, which the tests then use as the product's codice in
        // queries. In a freshly made archive the first product is 1, the second 2, which is why
        // many tests write campo(1, ...) without keeping the result. The category is written only
        // when one is passed, so by default that column is left as the builder leaves it.
        DatiProva::Prodotto p(descrizione);
        if (!categoria.isEmpty()) p.testo(QStringLiteral("categoria"), categoria);
        return p.prezzo(Denaro::daEuro(30))
            .prezzoAcquisto(Denaro::daEuro(15))
            .pezzi(2)
            .testo(QStringLiteral("codiceprodfornitore"), descrizione + QStringLiteral("-F"))
            .testo(QStringLiteral("numerodimarticolo"), QStringLiteral("42"))
            .scrivi(*c);
    }
    // importo is the raw stored amount in ten-thousandths of a euro, not euros: 150000 appears in
    // the grid as 15,00 and 12345600 as 1.234,56. prodotto goes through daEuro instead, so the two
    // helpers do not take the same kind of number.
    void movimento(qint64 codice, const QString& tipo, qint64 importo,
                   const QDate& data = QDate(2026, 12, 1)) {
        DatiProva::Movimento(codice, tipo).importo(Denaro::daGrezzo(importo)).data(data).scrivi(*c);
    }
    // Reads through the test's own connection, so it counts rows actually stored and not what the
    // card is still holding in its boxes.
    qint64 conta(const QString& sql, const QVariantList& valori = {}) {
        return c->valore(sql, valori).toLongLong();
    }
    // A column name cannot be a bound value, so it is placed in the SQL text in quotes, while the
    // code is bound. A NULL column comes back as an empty string and compares equal to QString(),
    // so this helper does not tell NULL from empty text.
    QString campo(qint64 codice, const char* nome) {
        return c
            ->valore(QStringLiteral("SELECT \"%1\" FROM Prodotti WHERE codice = ?")
                         .arg(QString::fromLatin1(nome)),
                     {codice})
            .toString();
    }

    // Opens the card the way the user does, by its command, in a small host that stands in for
    // the main window; the card's own grids run under the model tester.
    Chiavi* apri() {
        // Assigning a new host destroys the previous one with its card, so a pointer from an
        // earlier apri in the same test would no longer be valid. The result is null if the
        // command created no card, which is why the loop below is guarded and aperturaEChiusura
        // checks the pointer first.
        ospite = std::make_unique<OspiteFinto>();
        // The commands must be in the host's registry before Esegui can find
        // ID_AnagraficaProdotti. The card exists when Esegui returns, but its first activation
        // comes later through the event loop, hence the QTRY_VERIFY(GiaAttivato) in the tests.
        registraComandiCatalogo(ospite->registro(), *ospite);
        ospite->Esegui(QStringLiteral("ID_AnagraficaProdotti"));
        auto* scheda = ospite->cornice().findChild<Chiavi*>();
        // The testers watch the grid models for the whole test and report a broken row or reset
        // signal as a test failure, even in tests that never look at the grids. Their parent is
        // the card, so they go away together with it.
        if (scheda)
            for (const char* g : {"GrigliaCarico", "GrigliaScarico"})
                new QAbstractItemModelTester(trova<QTableView>(scheda, g)->model(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest,
                                             scheda);
        return scheda;
    }
    // Leaves by the same action the user has, so pending edits take the normal path to the
    // archive.
    void chiudiScheda(Chiavi* scheda) {
        trova<QAction>(scheda, QStringLiteral("ID_Uscita"))->trigger();
        // A deferred deletion waits for the event loop, so it is delivered here by hand. After
        // this call the card's destructor has run and scheda must not be used again; the callers
        // look only at the host, the main window or the archive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // The order matters: the fixture is reset first, then the archives are created in it, and the
    // connection is opened last on a file that already has its tables.
    void init() {
        Fixture::azzera();
        Schema::CreaArchivi();
        c = std::make_unique<Connessione>(Archivio());
    }
    // The windows go before the connection, so a card that is still open ends while the archive is
    // still held by the test. The dialog check comes last, so that messages raised while the
    // windows close are already recorded when it runs.
    void cleanup() {
        ospite.reset();
        mdi.reset();
        c.reset();
        VERIFICA_DIALOGHI();
    }

    // Follows one card from opening to closing with three products. The position is the main
    // witness: it must be 1 after the first activation and then stay wherever the test has moved
    // it, whatever is activated or commanded again.
    void aperturaEChiusura() {
        prodotto(QStringLiteral("Polo blu"), QStringLiteral("Polo"));
        prodotto(QStringLiteral("Gonna"));
        prodotto(QStringLiteral("Stivale"));
        Chiavi* scheda = apri();
        QVERIFY(scheda);
        QCOMPARE(scheda->windowTitle(), QStringLiteral("Gestione Prodotti..."));
        // The card's direct parent has to be the MDI sub-window, since the window flags and the
        // maximised state belong to that and not to the card.
        auto* sub = qobject_cast<QMdiSubWindow*>(scheda->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->isMaximized());
        QVERIFY(!(sub->windowFlags() & Qt::WindowCloseButtonHint));
        VERIFICA_LEGGIBILI(scheda);
        // First activation: commands off, count exact, first product shown.
        QTRY_VERIFY(GiaAttivato);
        QVERIFY(!ospite->comandiAttivi());
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("1"));
        QCOMPARE(etichetta(scheda, "Conteggio"), QStringLiteral("3"));
        QCOMPARE(etichetta(scheda, "Data1"), QStringLiteral("Record: 1"));
        QCOMPARE(casella(scheda, "prodotto")->text(), QStringLiteral("Polo blu"));
        // The code is shown padded with zeros to five digits, so product 1 reads 00001, while the
        // column in the archive holds the plain number.
        QCOMPARE(casella(scheda, "codice")->text(), QStringLiteral("00001"));
        QCOMPARE(trova<QComboBox>(scheda, QStringLiteral("categoria"))->currentText(),
                 QStringLiteral("Polo"));
        QCOMPARE(casella(scheda, "prezzo")->text(), QStringLiteral("30,00"));
        QVERIFY(!trova<QWidget>(scheda, QStringLiteral("PannelloConferma"))->isVisible());

        // Becoming active again later does nothing: the card stays where it is.
        pulsante(scheda, "Successivo")->click();
        // The card was moved to the second product just before. If activation ran its first-time
        // work again, it would go back to the first one and the position would read 1, so the two
        // calls would not pass unnoticed.
        ospite->cornice().setActiveSubWindow(nullptr);
        ospite->cornice().setActiveSubWindow(sub);
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("2"));
        // The command again only brings the card forward: one card, commands switched off once.
        ospite->Esegui(QStringLiteral("ID_AnagraficaProdotti"));
        QCOMPARE(ospite->figlie(), QStringList{QStringLiteral("Chiavi")});
        QCOMPARE(ospite->disattivazioni(), 1);
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("2"));

        // "Stampa Codice a Barre" asks nothing and changes nothing for now.
        trova<QAction>(scheda, QStringLiteral("ID_Stampa"))->trigger();
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("2"));

        // The card is gone after this line. The connection count that follows must be 1, the one
        // held by c: a connection left open by the card would make it 2 or more.
        chiudiScheda(scheda);
        QVERIFY(ospite->figlie().isEmpty());
        QVERIFY(ospite->comandiAttivi());
        QCOMPARE(Connessione::aperteSu(fileProgramma(Archivio())), 1);  // only the test's
    }

    // From the real main window: its data commands go off while the card is open.
    void dalMenuPrincipale() {
        // Uses the real MDIForm1 instead of apri, because the enabling and disabling of the menu
        // commands is the main window's own. The model testers of apri are not attached here.
        prodotto(QStringLiteral("uno"));
        mdi = std::make_unique<MDIForm1>();
        mdi->show();
        mdi->Esegui(QStringLiteral("ID_AnagraficaProdotti"));
        auto* scheda = mdi->findChild<Chiavi*>();
        QVERIFY(scheda);
        QTRY_VERIFY(GiaAttivato);
        QVERIFY(!mdi->comando(QStringLiteral("ID_GestioneDati"))->isEnabled());
        QVERIFY(!mdi->comando(QStringLiteral("ID_Carico"))->isEnabled());
        // Not every command goes off: the deadlines one must stay usable while the card is open,
        // so switching off the whole menu would fail here.
        QVERIFY(mdi->comando(QStringLiteral("ID_Scadenze"))->isEnabled());
        // Without a control box it closes by "Uscita" only: Esc leaves it open.
        QTest::keyClick(casella(scheda, "prodotto"), Qt::Key_Escape);
        // Esc is sent at three levels, a field, the card and the sub-window, because each can
        // handle the key by itself and a block at one level says nothing about the others.
        QTest::keyClick(scheda, Qt::Key_Escape);
        QTest::keyClick(scheda->parentWidget(), Qt::Key_Escape);
        // Without this flush a card already marked for deletion by Esc would still be found by
        // findChild, and the next check would pass for the wrong reason.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(mdi->findChild<Chiavi*>(), scheda);
        QVERIFY(scheda->isVisible());
        chiudiScheda(scheda);
        QVERIFY(!mdi->findChild<Chiavi*>());
        QVERIFY(mdi->comando(QStringLiteral("ID_GestioneDati"))->isEnabled());
    }

    // Walks three products in both directions. At the first, Precedente stays put; at the last,
    // Successivo stays put: the card never wraps round. dove puts position, count and description
    // in one string such as 2/3 due, so a label that moves without its fields fails as well.
    void navigazioneAiDueCapi() {
        for (const char* d : {"uno", "due", "tre"}) prodotto(QString::fromLatin1(d));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        const auto dove = [&] {
            return etichetta(scheda, "Posizione") + QLatin1Char('/') +
                   etichetta(scheda, "Conteggio") + QLatin1Char(' ') +
                   casella(scheda, "prodotto")->text();
        };
        pulsante(scheda, "Precedente")->click();
        QCOMPARE(dove(), QStringLiteral("1/3 uno"));
        pulsante(scheda, "Successivo")->click();
        QCOMPARE(dove(), QStringLiteral("2/3 due"));
        QCOMPARE(etichetta(scheda, "Data1"), QStringLiteral("Record: 2"));
        pulsante(scheda, "Ultimo")->click();
        QCOMPARE(dove(), QStringLiteral("3/3 tre"));
        pulsante(scheda, "Successivo")->click();
        QCOMPARE(dove(), QStringLiteral("3/3 tre"));
        pulsante(scheda, "Precedente")->click();
        QCOMPARE(dove(), QStringLiteral("2/3 due"));
        pulsante(scheda, "Primo")->click();
        QCOMPARE(dove(), QStringLiteral("1/3 uno"));
        // After a move no field keeps the focus.
        QCOMPARE(scheda->focusWidget(), trova<QWidget>(scheda, QStringLiteral("BarraSuperiore")));
    }

    // With no product, position and count are both 0 and all six buttons must do nothing: no
    // answer is queued for a dialog, and the search window must not be created. The same card then
    // inserts its first product, so going from 0 to 1 works without reopening it.
    void tabellaVuotaEPrimoProdotto() {
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("0"));
        QCOMPARE(etichetta(scheda, "Conteggio"), QStringLiteral("0"));
        for (const char* b : {"Precedente", "Successivo", "Elimina", "Ricerca", "Primo", "Ultimo"})
            pulsante(scheda, b)->click();
        QVERIFY(!ospite->cornice().findChild<QDialog*>(QStringLiteral("Serch")));
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("0"));
        QCOMPARE(casella(scheda, "prodotto")->text(), QString());

        pulsante(scheda, "Inserisci")->click();  // "Aggiungi" unset: no question
        QVERIFY(trova<QWidget>(scheda, QStringLiteral("PannelloConferma"))->isVisible());
        QCOMPARE(casella(scheda, "codice")->text(), QStringLiteral("00001"));
        QTest::keyClicks(casella(scheda, "prodotto"), QStringLiteral("Sandalo"));
        pulsante(scheda, "Conferma")->click();
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("1"));
        QCOMPARE(etichetta(scheda, "Conteggio"), QStringLiteral("1"));
        QCOMPARE(campo(1, "prodotto"), QStringLiteral("Sandalo"));
    }

    // While a product is being inserted the only ways out are Conferma and Annulla. Navigation, a
    // second insertion, deletion, search and Uscita are disabled, and Annulla enables them again.
    void statoInserimento() {
        prodotto(QStringLiteral("uno"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        pulsante(scheda, "Inserisci")->click();
        for (const char* b :
             {"Primo", "Precedente", "Successivo", "Ultimo", "Inserisci", "Elimina", "Ricerca"})
            QVERIFY2(!pulsante(scheda, b)->isEnabled(), b);
        QVERIFY(!trova<QAction>(scheda, QStringLiteral("ID_Uscita"))->isEnabled());
        // A new product is never left half-made by closing the card.
        scheda->close();
        // close() was called on the card directly, so it bypasses the disabled Uscita action. The
        // card has to refuse by itself and still be there.
        QVERIFY(ospite->cornice().findChild<Chiavi*>());
        // The next code is proposed as soon as insertion starts, before anything is stored: with
        // product 1 in the archive the box reads 00002.
        QCOMPARE(casella(scheda, "codice")->text(), QStringLiteral("00002"));
        QCOMPARE(casella(scheda, "prodotto")->text(), QString());
        QCOMPARE(trova<QTableView>(scheda, QStringLiteral("GrigliaCarico"))->model()->rowCount(),
                 0);
        pulsante(scheda, "Annulla")->click();
        for (const char* b : {"Primo", "Inserisci", "Ricerca"})
            QVERIFY2(pulsante(scheda, b)->isEnabled(), b);
        QVERIFY(trova<QAction>(scheda, QStringLiteral("ID_Uscita"))->isEnabled());
    }

    // The second column is the number of loadings expected for the pieces typed. An empty box and
    // 0 are both accepted and give none; 120 checks that the number is read whole and not digit by
    // digit.
    void autoCarico_data() {
        QTest::addColumn<QString>("pezzi");
        QTest::addColumn<int>("movimenti");
        QTest::newRow("tre pezzi") << QStringLiteral("3") << 3;
        QTest::newRow("uno") << QStringLiteral("1") << 1;
        QTest::newRow("vuoto") << QString() << 0;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        QTest::newRow("centoventi") << QStringLiteral("120") << 120;
    }
    // Confirming a new product with n pieces stores the product and n separate Carico movements,
    // one per piece, each for the purchase price of a single piece. For 3 pieces at 12,5 that is
    // three rows of 125000, not one row of 375000.
    void autoCarico() {
        QFETCH(QString, pezzi);
        QFETCH(int, movimenti);
        prodotto(QStringLiteral("esistente"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        pulsante(scheda, "Inserisci")->click();
        QLineEdit* boxPezzi = casella(scheda, "pezzi");
        // A new card starts blank: typing the pieces gives just that number.
        QCOMPARE(boxPezzi->text(), QString());
        QTest::keyClicks(boxPezzi, pezzi);
        QTest::keyClicks(casella(scheda, "prezzoacquisto"), QStringLiteral("12,5"));
        QTest::keyClicks(casella(scheda, "prodotto"), QStringLiteral("Giacca lana"));
        pulsante(scheda, "Conferma")->click();

        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 2);
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("2"));
        QCOMPARE(casella(scheda, "prodotto")->text(), QStringLiteral("Giacca lana"));
        QCOMPARE(campo(2, "prezzoacquisto"), QStringLiteral("125000"));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), movimenti);
        // No date is typed, so the program supplies it, and the row counts only if that day is
        // 2026-12-15. The count also requires amount, code and description to match, so a movement
        // with one wrong value is missing from the total.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Data = '2026-12-15' "
                                      "AND Tipo = 'Carico' AND Importo = 125000 AND Codice = 2 "
                                      "AND Modello = 'Giacca lana'")),
                 movimenti);
        // The new product's loadings show in its grid at once; stock and movements agree.
        QCOMPARE(trova<QTableView>(scheda, QStringLiteral("GrigliaCarico"))->model()->rowCount(),
                 movimenti);
        // For the empty row movimenti is 0, so the stock must be stored as 0 and not left empty,
        // although nothing was typed.
        QCOMPARE(campo(2, "pezzi"), QString::number(movimenti));
    }

    // Pieces that are no count of pieces: said, nothing written, the card still inserting with
    // what was typed; put right, the same card is stored.
    void pezziRifiutati_data() {
        // A sign, a word and a decimal comma each fail for a different reason, but must lead to
        // the same message. A box cleared or set to 0 is not in this list, since autoCarico shows
        // those are accepted.
        QTest::addColumn<QString>("pezzi");
        QTest::newRow("negativo") << QStringLiteral("-5");
        QTest::newRow("testo") << QStringLiteral("tre");
        QTest::newRow("decimali") << QStringLiteral("2,5");
    }
    // The refusal comes before any write, so the count of products stays at 1 and that of
    // movements at 0. The text typed is kept as it was, and the focus goes to the pieces box, so
    // the user can correct it at once.
    void pezziRifiutati() {
        QFETCH(QString, pezzi);
        prodotto(QStringLiteral("esistente"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        pulsante(scheda, "Inserisci")->click();
        QLineEdit* boxPezzi = casella(scheda, "pezzi");
        QTest::keyClicks(boxPezzi, pezzi);
        QTest::keyClicks(casella(scheda, "prodotto"), QStringLiteral("Giacca lana"));
        // The answer is queued before the click because the message is modal: click() does not
        // return until the message has been answered.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(scheda, "Conferma")->click();
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Il campo NUMERO PEZZI deve contenere un numero intero da 0 a "
                                "99999. Il prodotto non è stato inserito."));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        QVERIFY(scheda->inInserimento());
        QCOMPARE(boxPezzi->text(), pezzi);
        QCOMPARE(casella(scheda, "prodotto")->text(), QStringLiteral("Giacca lana"));
        QCOMPARE(scheda->focusWidget(), boxPezzi);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 1);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), 0);

        // Selecting first makes the new digit replace the refused text. Without it the 2 would be
        // added to it, giving for example -52, and be refused again.
        boxPezzi->selectAll();
        QTest::keyClicks(boxPezzi, QStringLiteral("2"));
        pulsante(scheda, "Conferma")->click();
        QVERIFY(!scheda->inInserimento());
        QCOMPARE(campo(2, "prodotto"), QStringLiteral("Giacca lana"));
        QCOMPARE(campo(2, "pezzi"), QStringLiteral("2"));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Codice = 2")), 2);
    }

    // Five digits at most, like the counter's box: a barcode scanned into it by mistake
    // cannot become a million loadings.
    void pezziAlPiuCinqueCifre() {
        // The limit is the box's own: of the seven keys of 1000000 only the first five are taken,
        // leaving 10000. Five digits reach 99999 at most, the same upper bound that the message in
        // pezziRifiutati gives.
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        pulsante(scheda, "Inserisci")->click();
        QLineEdit* boxPezzi = casella(scheda, "pezzi");
        QCOMPARE(boxPezzi->maxLength(), 5);
        QTest::keyClicks(boxPezzi, QStringLiteral("1000000"));
        QCOMPARE(boxPezzi->text(), QStringLiteral("10000"));
        // Ends the insertion, so that the card is not left inserting when cleanup destroys its
        // host.
        pulsante(scheda, "Annulla")->click();
    }

    // Any field that cannot be stored as typed keeps the new product from being written.
    void campoRifiutatoNonScriveNulla_data() {
        // nome is used both as the object name of the box and as the column in Prodotti; caption
        // is the field's name as the message shows it. testo must be refused and corretto accepted
        // in the same box.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("corretto");
        // Fifteen digits are a well-formed number, but in ten-thousandths it becomes about 10^19,
        // beyond the largest 64-bit value of about 9.22 * 10^18. The field must be refused and not
        // stored with a wrapped amount.
        QTest::newRow("prezzo enorme") << "prezzo"
                                       << "999999999999999"
                                       << "PREZZO VENDITA"
                                       << "99,9";
        QTest::newRow("prezzo d'acquisto mal scritto") << "prezzoacquisto"
                                                       << "1.2.3"
                                                       << "PREZZO ACQUISTO"
                                                       << "12,3";
        QTest::newRow("fornitore con lettere") << "fornitore"
                                               << "abc'"
                                               << "CODICE FORNITORE"
                                               << "7";
    }
    // Pieces are set to 2 in each row, so the refused attempt would have had loadings to write: no
    // movement may be left behind, and after the correction there are exactly two. Both attempts
    // run on the same card, with nothing typed again except the wrong field.
    void campoRifiutatoNonScriveNulla() {
        QFETCH(QString, nome);
        QFETCH(QString, testo);
        QFETCH(QString, caption);
        QFETCH(QString, corretto);
        prodotto(QStringLiteral("esistente"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        pulsante(scheda, "Inserisci")->click();
        QTest::keyClicks(casella(scheda, "pezzi"), QStringLiteral("2"));
        QTest::keyClicks(casella(scheda, "prodotto"), QStringLiteral("Giacca"));
        QLineEdit* box = trova<QLineEdit>(scheda, nome);
        QTest::keyClicks(box, testo);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(scheda, "Conferma")->click();
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Il valore del campo %1 non è valido. Il prodotto non è stato "
                                "inserito: correggere il valore e confermare di nuovo.")
                     .arg(caption));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        // One message per confirmation. A second one, for instance from the database refusing the
        // same value, would make this 2.
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QVERIFY(scheda->inInserimento());
        QCOMPARE(box->text(), testo);
        QCOMPARE(casella(scheda, "prodotto")->text(), QStringLiteral("Giacca"));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 1);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), 0);

        box->selectAll();
        QTest::keyClicks(box, corretto);
        pulsante(scheda, "Conferma")->click();
        QVERIFY(!scheda->inInserimento());
        QCOMPARE(campo(2, "prodotto"), QStringLiteral("Giacca"));
        // The corrected value is checked for presence only, because each row writes a different
        // column with its own stored form. The temporary from toLatin1() lives to the end of the
        // whole expression, so its pointer is still valid inside campo.
        QVERIFY(!campo(2, nome.toLatin1().constData()).isEmpty());
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Codice = 2")), 2);
    }

    // "Inserisci nuovo prodotto" with an edit the file refuses: told once, no new product.
    void inserisciConModificaNonSalvabile() {
        // Inserisci first has to store the edit still open on the current product. The trigger
        // makes each UPDATE on Prodotti fail with a known text, so the test can tell that the
        // message comes from the archive. The card must then stay on that product, out of
        // insertion, with the edited text still in the box.
        prodotto(QStringLiteral("uno"));
        c->esegui(
            QStringLiteral("CREATE TRIGGER bloccato BEFORE UPDATE ON Prodotti BEGIN "
                           "SELECT RAISE(ABORT, 'prodotto bloccato'); END"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        QLineEdit* descrizione = casella(scheda, "prodotto");
        descrizione->selectAll();
        QTest::keyClicks(descrizione, QStringLiteral("uno bis"));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(scheda, "Inserisci")->click();
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QVERIFY(Fixture::dialoghi().lastText().contains(QStringLiteral("prodotto bloccato")));
        QVERIFY(!scheda->inInserimento());
        QCOMPARE(descrizione->text(), QStringLiteral("uno bis"));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 1);
        // The edit is still pending in the card. With the trigger gone, a save attempted while the
        // card closes can succeed, instead of raising a message for which no answer is queued.
        c->esegui(QStringLiteral("DROP TRIGGER bloccato"));
    }

    // Product and loadings must be stored together or not at all. The trigger lets the product row
    // through and fails on the first movement, so a count of 1 in Prodotti shows that the product
    // already written was taken back.
    void autoCaricoGuastoNonLasciaNulla() {
        prodotto(QStringLiteral("esistente"));
        // The movement log refuses every new record: the product must not stay without them.
        c->esegui(
            QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON Operazioni BEGIN "
                           "SELECT RAISE(ABORT, 'disco guasto'); END"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        pulsante(scheda, "Inserisci")->click();
        QLineEdit* boxPezzi = casella(scheda, "pezzi");
        boxPezzi->selectAll();
        QTest::keyClicks(boxPezzi, QStringLiteral("3"));
        QTest::keyClicks(casella(scheda, "prodotto"), QStringLiteral("Giacca"));
        QTest::keyClicks(casella(scheda, "prezzoacquisto"), QStringLiteral("20"));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(scheda, "Conferma")->click();
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QVERIFY(Fixture::dialoghi().lastText().contains(QStringLiteral("disco guasto")));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 1);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), 0);
        // Still inserting, with what was typed.
        QVERIFY(trova<QWidget>(scheda, QStringLiteral("PannelloConferma"))->isVisible());
        QCOMPARE(casella(scheda, "prodotto")->text(), QStringLiteral("Giacca"));
        QCOMPARE(casella(scheda, "pezzi")->text(), QStringLiteral("3"));
        // The proposed code is still 2 after the failure. The second confirmation uses it again,
        // and campo(2, ...) below finds the product there, so the failed attempt uses up no code.
        QCOMPARE(casella(scheda, "codice")->text(), QStringLiteral("00002"));

        // Once the fault is gone the same card is stored whole.
        c->esegui(QStringLiteral("DROP TRIGGER guasto"));
        pulsante(scheda, "Conferma")->click();
        QCOMPARE(campo(2, "prodotto"), QStringLiteral("Giacca"));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Codice = 2 AND "
                                      "Importo = 200000")),
                 3);
    }

    // Clears the code the card had proposed. The refusal here carries the Error icon, unlike the
    // Exclamation of a badly typed field, and again leaves the card inserting with no row written.
    void codiceVuotoRifiutato() {
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        pulsante(scheda, "Inserisci")->click();
        casella(scheda, "codice")->clear();
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(scheda, "Conferma")->click();
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Attenzione, i campi CODICE, N. PEZZI, PREZZO e ? non possono "
                                "contenere valori nulli."));
        QVERIFY(trova<QWidget>(scheda, QStringLiteral("PannelloConferma"))->isVisible());
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 0);
    }

    // The card was on the first product when Inserisci was pressed, but after Annulla it stands on
    // the last one, 2 of 2, and not where it was. The photo was chosen during the insertion, so
    // its row in the photo archive must go too: the count there is 0.
    void annullaInserimento() {
        prodotto(QStringLiteral("uno"));
        prodotto(QStringLiteral("due"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        pulsante(scheda, "Inserisci")->click();
        QTest::keyClicks(casella(scheda, "prodotto"), QStringLiteral("mai"));
        // A photo loaded for the product that is then cancelled goes with it.
        Fixture::dialoghi().answerOpenFile(immagine(QStringLiteral("annullata.png"), 0));
        trova<QToolButton>(scheda, QStringLiteral("ApriImmagine"))->click();
        pulsante(scheda, "Annulla")->click();
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 2);
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("2"));
        QCOMPARE(casella(scheda, "prodotto")->text(), QStringLiteral("due"));
        // The photos are in a separate archive, so c cannot see them. The connection is opened
        // after the card has done its work and closes at the end of the test.
        Connessione foto(FotoArchivio());
        QCOMPARE(foto.valore(QStringLiteral("SELECT count(*) FROM Foto")).toInt(), 0);
    }

    // The setting named in the second column turns on the question for the button in the third.
    // prodottiDopo starts from one product: an insertion goes to 2 when answered Yes, a deletion
    // to 0, and No leaves 1 in both cases.
    void domande_data() {
        QTest::addColumn<QString>("impostazione");
        QTest::addColumn<QString>("comando");
        QTest::addColumn<MsgResult>("risposta");
        QTest::addColumn<int>("prodottiDopo");
        const auto r = [](const char* nome, const char* impostazione, const char* comando,
                          MsgResult risposta, int dopo) {
            QTest::newRow(nome) << QString::fromLatin1(impostazione) << QString::fromLatin1(comando)
                                << risposta << dopo;
        };
        r("aggiungi no", "Aggiungi", "Inserisci", MsgResult::No, 1);
        r("aggiungi si", "Aggiungi", "Inserisci", MsgResult::Yes, 2);
        r("elimina no", "Elimina", "Elimina", MsgResult::No, 1);
        r("elimina si", "Elimina", "Elimina", MsgResult::Yes, 0);
    }
    // The settings are written before apri, so they are in place when the card opens. The other
    // tests leave both settings unset, and there Inserisci and Elimina go ahead without asking.
    void domande() {
        QFETCH(QString, impostazione);
        QFETCH(QString, comando);
        QFETCH(MsgResult, risposta);
        QFETCH(int, prodottiDopo);
        prodotto(QStringLiteral("uno"));
        PrimaImpostazione();
        ScriviTesto(impostazione, QStringLiteral("1"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        Fixture::dialoghi().answerMessage(risposta);
        pulsante(scheda, comando.toLatin1().constData())->click();
        const auto& q = Fixture::dialoghi().asked().last();
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        QCOMPARE(q.text, impostazione == QStringLiteral("Aggiungi")
                             ? QStringLiteral("Si desidera aggiungere una nuova cartella "
                                              "all'archivio ?")
                             : QStringLiteral("Si desidera realmente cancellare la cartella "
                                              "corrente ?"));
        // Answering Yes to the first question only starts the insertion. The product exists after
        // Conferma, so without this click the count would still be 1.
        if (comando == QStringLiteral("Inserisci") && risposta == MsgResult::Yes)
            pulsante(scheda, "Conferma")->click();
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), prodottiDopo);
        QCOMPARE(etichetta(scheda, "Conteggio"), QString::number(prodottiDopo));
    }

    // Deleting a product removes its row in Prodotti and nothing else: its two movements and its
    // photo row stay. Position 1 is then taken by the product that followed, so the card shows due
    // without moving. The photo is a one-byte value that is no picture, since only the row's
    // survival matters.
    void eliminaTieneMovimentiEFoto() {
        const qint64 a = prodotto(QStringLiteral("uno"));
        prodotto(QStringLiteral("due"));
        movimento(a, QStringLiteral("Carico"), 10000);
        movimento(a, QStringLiteral("Scarico"), 20000);
        {
            // The inner block closes this connection before the card opens, so the test holds
            // nothing on the photo archive while the card works with it.
            Connessione foto(FotoArchivio());
            foto.esegui(QStringLiteral("INSERT INTO Foto (ID, foto) VALUES (?, x'00')"), {a});
        }
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        pulsante(scheda, "Elimina")->click();
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 1);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Codice = ?"), {a}), 2);
        Connessione foto(FotoArchivio());
        QCOMPARE(foto.valore(QStringLiteral("SELECT count(*) FROM Foto WHERE ID = ?"), {a}).toInt(),
                 1);
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("1"));
        QCOMPARE(casella(scheda, "prodotto")->text(), QStringLiteral("due"));

        // The only product left goes too: position and count read 0, the card is empty.
        pulsante(scheda, "Elimina")->click();
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("0"));
        QCOMPARE(etichetta(scheda, "Conteggio"), QStringLiteral("0"));
        QCOMPARE(casella(scheda, "prodotto")->text(), QString());
        QCOMPARE(casella(scheda, "codice")->text(), QString());
    }

    // Typing changes only the boxes; the row is written when the card leaves the product, by a
    // move or by closing. The price shows the conversion: 1.045,5 is read as 1045.5 euros and
    // stored as 10455000. The second product must stay unchanged, so the edits go to the product
    // left and not to the one reached.
    void modificheSalvateSpostandoEChiudendo() {
        prodotto(QStringLiteral("uno"));
        prodotto(QStringLiteral("due"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        QLineEdit* descrizione = casella(scheda, "prodotto");
        descrizione->selectAll();
        QTest::keyClicks(descrizione, QStringLiteral("uno bis"));
        QLineEdit* prezzo = casella(scheda, "prezzo");
        prezzo->selectAll();
        QTest::keyClicks(prezzo, QStringLiteral("1.045,5"));
        trova<QComboBox>(scheda, QStringLiteral("colore"))->setCurrentText(QStringLiteral("Blu"));
        QCOMPARE(campo(1, "prodotto"), QStringLiteral("uno"));  // not before a move
        pulsante(scheda, "Successivo")->click();
        QCOMPARE(campo(1, "prodotto"), QStringLiteral("uno bis"));
        QCOMPARE(campo(1, "colore"), QStringLiteral("Blu"));
        QCOMPARE(campo(1, "prezzo"), QStringLiteral("10455000"));
        QCOMPARE(campo(2, "prodotto"), QStringLiteral("due"));

        // The card is now on the second product and no move follows, so this note can reach the
        // archive only through the closing of the card.
        QTest::keyClicks(trova<QPlainTextEdit>(scheda, QStringLiteral("note")),
                         QStringLiteral("nota"));
        chiudiScheda(scheda);
        QCOMPARE(campo(2, "note"), QStringLiteral("nota"));
    }

    // For a product that already exists a refused value does not hold the card back, unlike during
    // an insertion: the message appears, the move goes on to the second product, and the supplier
    // column stays empty.
    void erroreDatiMostratoELaSchedaProsegue() {
        prodotto(QStringLiteral("uno"));
        prodotto(QStringLiteral("due"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        QTest::keyClicks(casella(scheda, "fornitore"), QStringLiteral("abc"));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(scheda, "Successivo")->click();
        const auto& q = Fixture::dialoghi().asked().last();
        QCOMPARE(q.icon, MsgIcon::None);
        QVERIFY(q.text.startsWith(QStringLiteral("Data error event hit err:")));
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("2"));
        QCOMPARE(campo(1, "fornitore"), QString());
    }

    // A double click on the year box writes the current year of the program, 2026 here, as if it
    // had been typed.
    void annoDeposito() {
        prodotto(QStringLiteral("uno"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        QLineEdit* anno = casella(scheda, "annomagazzino");
        QTest::mouseDClick(anno, Qt::LeftButton);
        QCOMPARE(anno->text(), QStringLiteral("2026"));
        // With a single product Ultimo has nowhere to go, yet it still stores the pending edit.
        // Other tests use the same step to save without changing product.
        pulsante(scheda, "Ultimo")->click();
        QCOMPARE(campo(1, "annomagazzino"), QStringLiteral("2026"));
    }

    // Nothing here waits for the first activation, so the lists, length limits and tooltip must be
    // ready as soon as the card is created. The archive holds no product, so the lists come from
    // the tables filled at creation and not from stored products.
    void liste() {
        Chiavi* scheda = apri();
        auto* colori = trova<QComboBox>(scheda, QStringLiteral("colore"));
        QCOMPARE(colori->itemText(0), QStringLiteral("Arancione"));  // ordered by colour
        auto* categorie = trova<QComboBox>(scheda, QStringLiteral("categoria"));
        QCOMPARE(categorie->itemText(0), QStringLiteral("Abito"));  // alphabetical
        QCOMPARE(categorie->itemText(1), QStringLiteral("Accessorio"));
        auto* destinazioni = trova<QComboBox>(scheda, QStringLiteral("destinazione"));
        QCOMPARE(destinazioni->itemText(0), QStringLiteral("Bambina"));
        QCOMPARE(destinazioni->itemText(destinazioni->count() - 1), QStringLiteral("Uomo"));
        auto* stagioni = trova<QComboBox>(scheda, QStringLiteral("stagione"));
        QCOMPARE(stagioni->count(), 3);
        QCOMPARE(casella(scheda, "prodotto")->maxLength(), 100);
        QCOMPARE(casella(scheda, "codiceprodfornitore")->maxLength(), 100);
        QCOMPARE(casella(scheda, "pezzi")->toolTip(),
                 QStringLiteral("Quando ci si trova in una nuoiva scheda, è abilitato "
                                "l'auto-carico dei pezzi dopo la conferma inserimento."));
    }

    // ---------------------------------------------------------------- suppliers

    void schedaFornitoreCodiceNonValido_data() {
        QTest::addColumn<QString>("codice");
        QTest::newRow("vuoto") << QString();
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("testo") << QStringLiteral("abc");
    }
    // An empty code, 0 and letters are all refused before the supplier window is made, which is
    // why findChild must find none.
    void schedaFornitoreCodiceNonValido() {
        QFETCH(QString, codice);
        prodotto(QStringLiteral("uno"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        casella(scheda, "fornitore")->setText(codice);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(scheda, "SchedaFornitore")->click();
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Impossibile visualizzare la scheda fornitore. Codice fornitore "
                                "non valido."));
        QVERIFY(!scheda->findChild<AAVisIncar*>());
        casella(scheda, "fornitore")->setText(QStringLiteral("0"));  // nothing left to store
    }

    // The supplier is the first in a new archive, so its code is 1, the value then written into
    // the product. The window must load that supplier by the code alone, and its three boxes are
    // joined to compare them at once.
    void schedaFornitore() {
        DatiProva::Fornitore(QStringLiteral("ROSSI SRL"))
            .testo(QStringLiteral("Nome"), QStringLiteral("06 1234"))
            .testo(QStringLiteral("Citta"), QStringLiteral("Roma"))
            .scrivi(*c);
        const qint64 a = prodotto(QStringLiteral("uno"));
        c->esegui(QStringLiteral("UPDATE Prodotti SET fornitore = 1 WHERE codice = ?"), {a});
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        QString visto;
        // The function must be set up before the click, because click() blocks while the modal
        // window is open. It has to close the window itself, otherwise the click would never
        // return. What it reads is copied into visto, since the window may no longer exist
        // afterwards.
        suModale([&](QWidget* finestra) {
            QCOMPARE(finestra->objectName(), QStringLiteral("AAVisIncar"));
            visto = casella(finestra, "Cognome")->text() + QLatin1Char('|') +
                    casella(finestra, "Nome")->text() + QLatin1Char('|') +
                    casella(finestra, "Citta")->text();
            trova<QAction>(finestra, QStringLiteral("ID_Uscita"))->trigger();
        });
        pulsante(scheda, "SchedaFornitore")->click();
        QCOMPARE(visto, QStringLiteral("ROSSI SRL|06 1234|Roma"));
    }

    // ROSSI is the second supplier stored, so its code is 2. Typing ro in lower case must leave
    // just that row. The choice writes the code into the card's box, and the archive receives it
    // at the next move, like any other edit.
    void sceltaFornitoreScriveNellaScheda() {
        DatiProva::Fornitore(QStringLiteral("BIANCHI"))
            .testo(QStringLiteral("Nome"), QStringLiteral("A"))
            .scrivi(*c);
        DatiProva::Fornitore(QStringLiteral("ROSSI"))
            .testo(QStringLiteral("Nome"), QStringLiteral("B"))
            .scrivi(*c);
        prodotto(QStringLiteral("uno"));
        prodotto(QStringLiteral("due"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        bool fatto = false;
        suModale([&](QWidget* scelta) {
            QCOMPARE(scelta->objectName(), QStringLiteral("RicercaCliente"));
            QTest::keyClicks(casella(scelta, "FiltroCognome"), QStringLiteral("ro"));
            auto* griglia = trova<QTableWidget>(scelta, QStringLiteral("GrigliaFornitori"));
            QCOMPARE(griglia->rowCount(), 1);
            // The double click raises a question before the choice is accepted, so the answer is
            // queued here, inside the modal window, just ahead of it.
            Fixture::dialoghi().answerMessage(MsgResult::Yes);
            // A double-click as the system delivers it: a click, then the second press.
            const QPoint cella = griglia->visualItemRect(griglia->item(0, 0)).center();
            QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {}, cella);
            QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, cella);
            // Reached only if the checks above it passed: a failing QCOMPARE inside the function
            // leaves the function and not the test. The QVERIFY after the click therefore also
            // catches a window that never opened.
            fatto = true;
        });
        pulsante(scheda, "SceltaFornitore")->click();
        QVERIFY(fatto);
        QCOMPARE(casella(scheda, "fornitore")->text(), QStringLiteral("2"));
        QCOMPARE(casella(scheda, "NomeFornitore")->text(), QStringLiteral("ROSSI"));
        pulsante(scheda, "Successivo")->click();
        QCOMPARE(campo(1, "fornitore"), QStringLiteral("2"));
    }

    // The supplier's name beside its code follows every move and every edit of the code.
    void nomeFornitoreAccantoAlCodice() {
        // The list pairs a supplier code with the name expected beside it. Code 0 and no code at
        // all give a blank, while 99, a number with no supplier behind it, gives a notice. Two
        // products in a row share supplier 2, so the name must also be right when the code does
        // not change between them.
        DatiProva::Fornitore(QStringLiteral("BIANCHI")).scrivi(*c);
        DatiProva::Fornitore(QStringLiteral("ROSSI & FIGLI")).scrivi(*c);
        const QList<QPair<QVariant, QString>> prodotti = {
            {1, QStringLiteral("BIANCHI")},
            {2, QStringLiteral("ROSSI & FIGLI")},
            {2, QStringLiteral("ROSSI & FIGLI")},
            {0, QString()},
            {QVariant(), QString()},
            {99, QStringLiteral("Fornitore non in archivio")},
            {1, QStringLiteral("BIANCHI")}};
        // The expected name doubles as the product's description, which the test does not check;
        // only the supplier column matters.
        for (const auto& [fornitore, nome] : prodotti)
            DatiProva::Prodotto(nome).campo(QStringLiteral("fornitore"), fornitore).scrivi(*c);
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        QLineEdit* nome = casella(scheda, "NomeFornitore");
        QVERIFY(nome->isReadOnly());
        VERIFICA_LEGGIBILI(nome->parentWidget());
        // Goes through the seven products forwards and then backwards. The last click on
        // Successivo finds no further product and stays on the seventh, so the second loop starts
        // from there without a step in between.
        for (int i = 0; i < prodotti.size(); ++i) {
            QCOMPARE(etichetta(scheda, "Posizione"), QString::number(i + 1));
            QCOMPARE(nome->text(), prodotti.at(i).second);
            pulsante(scheda, "Successivo")->click();
        }
        for (int i = prodotti.size() - 1; i >= 0; --i) {
            QCOMPARE(nome->text(), prodotti.at(i).second);
            pulsante(scheda, "Precedente")->click();
        }
        QLineEdit* codice = casella(scheda, "fornitore");
        codice->selectAll();
        QTest::keyClicks(codice, QStringLiteral("2"));
        QCOMPARE(nome->text(), QStringLiteral("ROSSI & FIGLI"));
        // Typing 2 shows the name at once, with no move or loss of focus. Removing that digit
        // empties the box, and the name must go blank; letters give a blank too, not the notice
        // for an unknown supplier.
        QTest::keyClick(codice, Qt::Key_Backspace);
        QCOMPARE(nome->text(), QString());
        QTest::keyClicks(codice, QStringLiteral("abc"));
        QCOMPARE(nome->text(), QString());
        // A new product starts without a supplier.
        codice->setText(QStringLiteral("1"));
        pulsante(scheda, "Inserisci")->click();
        QCOMPARE(nome->text(), QString());
        pulsante(scheda, "Annulla")->click();
    }

    // ---------------------------------------------------------------- photos

    void fotoLimite_data() {
        // The limit is inclusive: 50,000 bytes are stored as they are, one byte more brings the
        // question.
        QTest::addColumn<qint64>("dimensione");
        QTest::addColumn<bool>("caricata");
        QTest::newRow("50000") << qint64(50000) << true;
        QTest::newRow("50001") << qint64(50001) << false;
    }
    void fotoLimite() {
        QFETCH(qint64, dimensione);
        QFETCH(bool, caricata);
        const qint64 a = prodotto(QStringLiteral("uno"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        const QString file = immagine(QStringLiteral("limite.png"), dimensione);
        QCOMPARE(QFileInfo(file).size(), dimensione);
        // The current directory is moved away on purpose. The check further down then shows that
        // the card sets it back to the program folder after the file dialog, and not that it
        // simply never changed.
        QDir::setCurrent(QDir::tempPath());
        Fixture::dialoghi().answerOpenFile(file);
        // A larger file is brought down only when the user wants it.
        if (!caricata) Fixture::dialoghi().answerMessage(MsgResult::No);
        trova<QToolButton>(scheda, QStringLiteral("ApriImmagine"))->click();

        // The first dialog recorded is the file choice. When the file is too large the question
        // follows it, so that one is read with last().
        const auto& domanda = Fixture::dialoghi().asked().first();
        QCOMPARE(domanda.filters, QStringList({QStringLiteral("File bitmap BMP (*.BMP)"),
                                               QStringLiteral("File bitmap DIB (*.DIB)"),
                                               QStringLiteral("File immagine GIF (*.GIF)"),
                                               QStringLiteral("File immagine JPEG (*.JPG)"),
                                               QStringLiteral("File immagine PNG (*.PNG)"),
                                               QStringLiteral("File metafile WMF (*.WMF)"),
                                               QStringLiteral("File metafile EMF (*.EMF)")}));
        // The index counts from 0, so 3 is the JPEG entry, the fourth of the list.
        QCOMPARE(domanda.selected, 3);
        QCOMPARE(QDir::currentPath(), Fixture::cartella());
        Connessione foto(FotoArchivio());
        QCOMPARE(foto.valore(QStringLiteral("SELECT count(*) FROM Foto")).toInt(),
                 caricata ? 1 : 0);
        auto* vista = trova<QLabel>(scheda, QStringLiteral("Foto"));
        QCOMPARE(!vista->pixmap().isNull(), caricata);
        if (caricata) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(foto.valore(QStringLiteral("SELECT foto FROM Foto WHERE ID = ?"), {a})
                         .toByteArray(),
                     f.readAll());  // the file's bytes as they are
            QVERIFY(vista->hasScaledContents());
        } else {
            const auto& q = Fixture::dialoghi().asked().last();
            QCOMPARE(q.icon, MsgIcon::Question);
            QCOMPARE(q.buttons, MsgButtons::YesNo);
            // The size is rounded up to whole Kbyte: (50,001 + 1,023) / 1,024 gives 49. The rest
            // of the text is compared letter by letter, including the limit written as 50.000.
            QCOMPARE(q.text,
                     QStringLiteral("Il file è di 49 Kbyte: per non rallentare l'accesso ai dati "
                                    "l'archivio accetta immagini fino a 50.000 byte.\n\nSi "
                                    "desidera caricare una copia ridotta dell'immagine (più "
                                    "piccola, raddrizzata e in formato JPEG)? Il file scelto "
                                    "resta com'è."));
        }
    }

    // A phone's photo, megabytes large, brought down to a JPEG the photo file accepts: turned
    // upright by the orientation the phone recorded, at the best quality that fits.
    void fotoRidotta_data() {
        // Orientation 6 needs a quarter turn clockwise, so a 3000 x 2000 photo ends up taller than
        // wide and its left, red half on top. The other rows keep their shape. The film row adds
        // bytes after a whole picture, which must not count as damage.
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<bool>("girata");  // turned a quarter: the red half ends on top
        QTest::newRow("jpeg da girare") << fotoTelefono(3000, 2000, 6) << true;
        QTest::newRow("jpeg diritta") << fotoTelefono(3000, 2000) << false;
        QTest::newRow("png") << fotoTelefono(1200, 800, 1, "png") << false;
        QTest::newRow("jpeg progressiva") << fotoTelefono(3000, 2000, 6, "jpeg", true) << true;
        // A motion photo: the film follows the picture's end marker.
        QTest::newRow("jpeg con filmato")
            << fotoTelefono(3000, 2000) + QByteArray(300000, '\x42') << false;
    }
    // Checks the stored copy by reading it again, without knowing how quality and size were
    // chosen: it must be a JPEG within the byte limit, at most 1024 points on its longer side, and
    // already turned.
    void fotoRidotta() {
        QFETCH(QByteArray, dati);
        QFETCH(bool, girata);
        const qint64 a = prodotto(QStringLiteral("uno"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        // Makes sure that the source is far above the limit, so that the reduction really has work
        // to do.
        QVERIFY(dati.size() > 1000000);
        // The same .jpg name is used for each row, the PNG included, so the format has to be
        // recognised from the content and not from the extension.
        const QString file = scrivi(QStringLiteral("telefono.jpg"), dati);
        Fixture::dialoghi().answerOpenFile(file);
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        trova<QToolButton>(scheda, QStringLiteral("ApriImmagine"))->click();
        QVERIFY(Fixture::dialoghi().lastText().startsWith(
            QStringLiteral("Il file è di %1 Kbyte")
                .arg(QLocale().toString((dati.size() + 1023) / 1024))));

        Connessione foto(FotoArchivio());
        const QByteArray salvata =
            foto.valore(QStringLiteral("SELECT foto FROM Foto WHERE ID = ?"), {a}).toByteArray();
        // The upper bound is the limit of the photo archive. The lower one guards the quality: a
        // copy of a few thousand bytes would fit too, but would mean giving up far more detail
        // than needed.
        QVERIFY2(salvata.size() <= 50000 && salvata.size() > 40000,
                 qPrintable(QString::number(salvata.size())));
        QVERIFY(salvata.startsWith(QByteArray::fromHex("FFD8")));
        QBuffer b(const_cast<QByteArray*>(&salvata));
        QImageReader lettore(&b);
        QCOMPARE(lettore.format(), QByteArray("jpeg"));
        // No rotation may be left recorded in the copy. The pixels are already upright, and a
        // program that honours the orientation would turn them a second time.
        QCOMPARE(lettore.transformation(), QImageIOHandler::TransformationNone);
        const QImage img = lettore.read();
        QVERIFY(!img.isNull());
        QVERIFY(std::max(img.width(), img.height()) <= 1024);
        QCOMPARE(img.height() > img.width(), girata);
        // The colours are sampled at the middle of each half, far from the border where scaling
        // and compression mix them. A picture turned the wrong way would have blue where red is
        // expected, even though its shape would be right.
        const QColor rosso = girata ? img.pixelColor(img.width() / 2, img.height() / 4)
                                    : img.pixelColor(img.width() / 4, img.height() / 2);
        const QColor blu = girata ? img.pixelColor(img.width() / 2, img.height() * 3 / 4)
                                  : img.pixelColor(img.width() * 3 / 4, img.height() / 2);
        QVERIFY(rosso.red() > 150 && rosso.blue() < 80);
        QVERIFY(blu.blue() > 150 && blu.red() < 80);
        QVERIFY(!trova<QLabel>(scheda, QStringLiteral("Foto"))->pixmap().isNull());
        // The file chosen is left as it was.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), dati);
    }

    // Loading a second photo replaces the first: the product keeps a single row, and the stored
    // picture is the blue one. The view must follow the product shown, so it is empty on the
    // second product, comes back on the first, and is empty during an insertion.
    void fotoSostituitaEMostrataPerProdotto() {
        const qint64 a = prodotto(QStringLiteral("uno"));
        prodotto(QStringLiteral("due"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        auto* apriFoto = trova<QToolButton>(scheda, QStringLiteral("ApriImmagine"));
        Fixture::dialoghi().answerOpenFile(immagine(QStringLiteral("rossa.png"), 0, Qt::red));
        apriFoto->click();
        Fixture::dialoghi().answerOpenFile(immagine(QStringLiteral("blu.png"), 0, Qt::blue));
        apriFoto->click();
        Connessione foto(FotoArchivio());
        QCOMPARE(foto.valore(QStringLiteral("SELECT count(*) FROM Foto")).toInt(), 1);
        const QImage salvata = QImage::fromData(
            foto.valore(QStringLiteral("SELECT foto FROM Foto WHERE ID = ?"), {a}).toByteArray());
        QCOMPARE(salvata.pixelColor(0, 0), QColor(Qt::blue));

        auto* vista = trova<QLabel>(scheda, QStringLiteral("Foto"));
        pulsante(scheda, "Successivo")->click();
        QVERIFY(vista->pixmap().isNull());
        pulsante(scheda, "Primo")->click();
        QVERIFY(!vista->pixmap().isNull());
        // A new product shows no photo until one is loaded.
        pulsante(scheda, "Inserisci")->click();
        QVERIFY(vista->pixmap().isNull());
        pulsante(scheda, "Annulla")->click();
    }

    // Every cut of a JPEG, whichever byte it falls on, is found short; the whole file, also
    // with bytes after its end, is not.
    void jpegCompletoSuOgniTaglio() {
        // Both JPEG layouts are tried, since a progressive file has several scans and can be cut
        // between two of them. The picture is small because each of its lengths is tested, from 0
        // to one byte short of the whole. The last check adds bytes that begin like another
        // picture, which must not make the first one look unfinished.
        for (const bool progressiva : {false, true}) {
            const QByteArray dati = fotoTelefono(64, 48, 6, "jpeg", progressiva);
            for (qsizetype n = 0; n < dati.size(); ++n)
                QVERIFY2(!FotoDaFile::jpegCompleto(dati.left(n)), qPrintable(QString::number(n)));
            QVERIFY(FotoDaFile::jpegCompleto(dati));
            QVERIFY(FotoDaFile::jpegCompleto(dati + QByteArray::fromHex("FFD8FF00")));
        }
    }

    // Files that are no whole picture are refused in Italian, without a question and without
    // decoding what they claim to hold.
    void fotoNonCaricata_data() {
        // An empty file name stands for a cancelled choice, a name starting with a slash is used
        // as it is, and the others are written into the test's own folder. %1 in a reason is
        // replaced by the file name later.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("motivo");  // part of the message; empty: no message at all
        // The two photos are cut at 60% and 70% of their length, so the header and part of the
        // picture are intact and only the end is missing.
        const QByteArray telefono = fotoTelefono(1500, 1000);
        const QByteArray piccola = fotoTelefono(200, 150);
        QTest::newRow("annullato") << QString() << QByteArray() << QString();
        QTest::newRow("mancante") << QStringLiteral("/non/esiste.jpg") << QByteArray()
                                  << QStringLiteral(
                                         "Impossibile trovare il file '/non/esiste.jpg'");
        const QString nonImmagine =
            QStringLiteral("Il file '%1' non contiene un'immagine che il programma sa leggere");
        QTest::newRow("testo piccolo")
            << QStringLiteral("testo.png") << QByteArray("non è un'immagine") << nonImmagine;
        QTest::newRow("testo grande con nome jpg")
            << QStringLiteral("testo.jpg") << QByteArray(200000, 'x') << nonImmagine;
        QTest::newRow("vuoto") << QStringLiteral("vuoto.jpg") << QByteArray() << nonImmagine;
        const QString troncata = QStringLiteral(
            "L'immagine del file '%1' è incompleta: il file è stato troncato o danneggiato");
        QTest::newRow("jpeg troncata") << QStringLiteral("troncata.jpg")
                                       << telefono.left(telefono.size() * 6 / 10) << troncata;
        QTest::newRow("jpeg piccola troncata")
            << QStringLiteral("troncata.jpg") << piccola.left(piccola.size() * 7 / 10) << troncata;
        const QString enorme = QStringLiteral(
            "L'immagine del file '%1' misura 60.000 x 60.000 punti: è troppo grande per essere "
            "caricata");
        // The 60,000 bytes added push the file above the 50,000-byte limit, while the next row
        // stays below it. The check on the dimensions must therefore hold both for a file to be
        // reduced and for one that could be stored as it is.
        QTest::newRow("dimensioni enormi")
            << QStringLiteral("enorme.jpg") << jpegEnorme() + QByteArray(60000, '\0') << enorme;
        QTest::newRow("dimensioni enormi piccola")
            << QStringLiteral("enorme.jpg") << jpegEnorme() << enorme;
        // The content here is six bytes; fotoNonCaricata stretches the file to 70 Mbyte
        // afterwards, so the data table does not have to hold that much in memory.
        QTest::newRow("file enorme")
            << QStringLiteral("enorme.bmp") << QByteArray("grande")
            << QStringLiteral(
                   "Il file '%1' è di 70 Mbyte: è troppo grande per essere "
                   "un'immagine da caricare");
    }
    // Whatever the reason for the refusal, three things must hold: no photo row, the current
    // directory back at the program folder, and no question about a reduced copy. The count of
    // dialogs shows the last one: the file choice alone when cancelled, otherwise the choice plus
    // one error.
    void fotoNonCaricata() {
        QFETCH(QString, file);
        QFETCH(QByteArray, dati);
        QFETCH(QString, motivo);
        prodotto(QStringLiteral("uno"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        QString percorso = file;
        if (!file.isEmpty() && !file.startsWith(QLatin1Char('/'))) {
            percorso = scrivi(file, dati);
            if (QTest::currentDataTag() == QByteArray("file enorme"))
                QFile(percorso).resize(70LL * 1024 * 1024);  // sparse: nothing to write
        }
        QDir::setCurrent(QDir::tempPath());
        Fixture::dialoghi().answerOpenFile(percorso);
        if (!motivo.isEmpty()) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        trova<QToolButton>(scheda, QStringLiteral("ApriImmagine"))->click();
        QCOMPARE(Fixture::dialoghi().asked().size(), motivo.isEmpty() ? 1 : 2);
        if (!motivo.isEmpty()) {
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
            // The reason for the missing file already contains its path and has no placeholder.
            // For the others the message must show the bare name in quotes: 'testo.png' would not
            // match a message quoting the full path.
            const QString testo = motivo.contains(QStringLiteral("%1")) ? motivo.arg(file) : motivo;
            QVERIFY2(Fixture::dialoghi().lastText().contains(testo),
                     qPrintable(Fixture::dialoghi().lastText()));
        }
        QCOMPARE(QDir::currentPath(), Fixture::cartella());
        Connessione foto(FotoArchivio());
        QCOMPARE(foto.valore(QStringLiteral("SELECT count(*) FROM Foto")).toInt(), 0);
        // Removes the file just written, the stretched one in particular. The path that does not
        // exist is left out, because the test never created it.
        if (!file.isEmpty() && !file.startsWith(QLatin1Char('/'))) QFile::remove(percorso);
    }

    // The extension chosen by the user decides the format, in upper or lower case, and a name
    // without extension gives a BMP.
    void fotoEsportata_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("formato");
        QTest::newRow("bmp") << QStringLiteral("esportata.BMP") << QByteArray("bmp");
        QTest::newRow("senza estensione") << QStringLiteral("esportata") << QByteArray("bmp");
        QTest::newRow("jpg") << QStringLiteral("esportata.jpg") << QByteArray("jpeg");
        QTest::newRow("png") << QStringLiteral("esportata.png") << QByteArray("png");
    }
    void fotoEsportata() {
        QFETCH(QString, nome);
        QFETCH(QByteArray, formato);
        prodotto(QStringLiteral("uno"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        Fixture::dialoghi().answerOpenFile(immagine(QStringLiteral("verde.png"), 0, Qt::green));
        trova<QToolButton>(scheda, QStringLiteral("ApriImmagine"))->click();
        const QString destinazione = fuori() + QLatin1Char('/') + nome;
        // A file left by an earlier row or run would satisfy the reader below even if nothing had
        // been exported.
        QFile::remove(destinazione);
        Fixture::dialoghi().answerSaveFile(destinazione);
        trova<QToolButton>(scheda, QStringLiteral("EsportaImmagine"))->click();
        const auto& q = Fixture::dialoghi().asked().last();
        QCOMPARE(q.filters, QStringList({QStringLiteral("File bitmap BMP (*.BMP)"),
                                         QStringLiteral("Tutti i files *.*")}));
        QCOMPARE(q.selected, 0);
        QImageReader lettore(destinazione);
        // The format is taken from the bytes and not from the name. Otherwise a PNG saved under a
        // .jpg name could pass, and the name without extension would give nothing to go by.
        lettore.setDecideFormatFromContent(true);
        QCOMPARE(lettore.format(), formato);
        const QImage letta = lettore.read();
        QCOMPARE(letta.size(), QSize(40, 30));
        // The picture was filled with Qt::green, whose green channel is 255. The JPEG row may
        // shift it slightly, hence the margin of 7.
        QVERIFY(qAbs(letta.pixelColor(5, 5).green() - 255) < 8);
        QCOMPARE(QDir::currentPath(), Fixture::cartella());
    }

    // A picture that cannot be saved is reported, and the focus still goes back to the card.
    void fotoEsportataNonRiuscita() {
        prodotto(QStringLiteral("uno"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        Fixture::dialoghi().answerOpenFile(immagine(QStringLiteral("verde.png"), 0, Qt::green));
        trova<QToolButton>(scheda, QStringLiteral("ApriImmagine"))->click();
        // Moves the focus to the bar first, so that finding it on the category box afterwards can
        // only be the result of the export.
        scheda->focusBarra();
        Fixture::dialoghi().answerSaveFile(QStringLiteral("/calzoria-nessuna-cartella/foto.bmp"));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        trova<QToolButton>(scheda, QStringLiteral("EsportaImmagine"))->click();
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        auto* categoria = trova<QComboBox>(scheda, QStringLiteral("categoria"));
        // An editable combo box can hand the focus to the line edit inside it, so a child of the
        // box counts as well as the box itself.
        QVERIFY(scheda->focusWidget() == categoria ||
                categoria->isAncestorOf(scheda->focusWidget()));
        QCOMPARE(QDir::currentPath(), Fixture::cartella());
    }

    // Answers No and then Yes on the same photo. The first must leave the view as it is; the
    // second empties it and sets the picture to NULL in the product's row without removing the
    // row.
    void fotoCancellata() {
        const qint64 a = prodotto(QStringLiteral("uno"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        Fixture::dialoghi().answerOpenFile(immagine(QStringLiteral("rossa.png"), 0));
        trova<QToolButton>(scheda, QStringLiteral("ApriImmagine"))->click();
        auto* vista = trova<QLabel>(scheda, QStringLiteral("Foto"));
        auto* cancella = trova<QToolButton>(scheda, QStringLiteral("CancellaImmagine"));
        Fixture::dialoghi().answerMessage(MsgResult::No);
        cancella->click();
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Cancellare l'immagine inserita ?"));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Question);
        QVERIFY(!vista->pixmap().isNull());
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        cancella->click();
        QVERIFY(vista->pixmap().isNull());
        Connessione foto(FotoArchivio());
        QCOMPARE(foto.valore(QStringLiteral("SELECT count(*) FROM Foto WHERE ID = ? AND foto IS "
                                            "NULL"),
                             {a})
                     .toInt(),
                 1);  // the record and its ID stay
    }

    // ---------------------------------------------------------------- memory and grids

    void copiaEIncollaTraDueProdotti() {
        // COPIA fills the card's eleven memory labels and INCOLLA writes those values into the
        // product shown. The amounts appear in the labels as text, so 995000 reads 99,50. The note
        // is expected with its line break shown as a space, yet the pasted note must equal the
        // original one as stored.
        const qint64 a = prodotto(QStringLiteral("Giacca"), QStringLiteral("Giacca"));
        c->esegui(QStringLiteral("UPDATE Prodotti SET note = 'riga1\nriga2', annomagazzino = "
                                 "'2025', destinazione = 'Donna', marca = 'Senza marca', "
                                 "fornitore = 7, stagione = 'Autunno/Inverno', colore = 'Nero', "
                                 "prezzo = 995000 WHERE codice = ?"),
                  {a});
        const qint64 b = prodotto(QStringLiteral("Altro"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        pulsante(scheda, "COPIA")->click();
        // The order follows the labels Memoria1 to Memoria11: note, category, year, purchase
        // price, price, description, destination, brand, supplier, season, colour. The loop adds 1
        // because the label names count from 1.
        const QStringList attese = {
            QStringLiteral("riga1 riga2"), QStringLiteral("Giacca"),
            QStringLiteral("2025"),        QStringLiteral("15,00"),
            QStringLiteral("99,50"),       QStringLiteral("Giacca"),
            QStringLiteral("Donna"),       QStringLiteral("Senza marca"),
            QStringLiteral("7"),           QStringLiteral("Autunno/Inverno"),
            QStringLiteral("Nero")};
        for (int i = 0; i < attese.size(); ++i)
            QCOMPARE(
                etichetta(scheda, QStringLiteral("Memoria%1").arg(i + 1).toLatin1().constData()),
                attese.at(i));
        pulsante(scheda, "Successivo")->click();
        pulsante(scheda, "INCOLLA")->click();
        // The paste only changes the boxes. This move stores them into the second product, and
        // without it campo(b, ...) would still read the old values.
        pulsante(scheda, "Primo")->click();
        for (const char* f :
             {"note", "categoria", "annomagazzino", "prezzoacquisto", "prezzo", "prodotto",
              "destinazione", "marca", "fornitore", "stagione", "colore"})
            QVERIFY2(campo(b, f) == campo(a, f), f);
        // Its own code, supplier article code, pieces and size stay.
        QCOMPARE(campo(b, "codiceprodfornitore"), QStringLiteral("Altro-F"));
        QCOMPARE(campo(b, "pezzi"), QStringLiteral("2"));
        QCOMPARE(campo(b, "numerodimarticolo"), QStringLiteral("42"));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 2);
    }

    // The memory is empty when the card opens, so pasting before copying blanks the fields that it
    // covers, without asking. As with a normal paste, the supplier's article code is not one of
    // them and stays.
    void incollaSenzaCopiaSvuota() {
        const qint64 a = prodotto(QStringLiteral("Giacca"), QStringLiteral("Giacca"));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        pulsante(scheda, "INCOLLA")->click();
        QCOMPARE(casella(scheda, "prodotto")->text(), QString());
        QCOMPARE(casella(scheda, "prezzo")->text(), QString());
        pulsante(scheda, "Ultimo")->click();
        QCOMPARE(campo(a, "prodotto"), QString());
        QCOMPARE(campo(a, "categoria"), QString());
        QCOMPARE(campo(a, "codiceprodfornitore"), QStringLiteral("Giacca-F"));
    }

    // CANCELLA asks first: No leaves the card as it was, Yes empties it, and the move stores the
    // result. The empty values differ by field: the note becomes a single space, both prices 0,
    // the other texts empty. Code, article code, pieces and size stay, the same ones that a paste
    // leaves alone.
    void cancellaLaScheda() {
        const qint64 a = prodotto(QStringLiteral("Giacca"), QStringLiteral("Giacca"));
        c->esegui(QStringLiteral("UPDATE Prodotti SET note = 'n', fornitore = 3 WHERE codice = ?"),
                  {a});
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        Fixture::dialoghi().answerMessage(MsgResult::No);
        pulsante(scheda, "CANCELLA")->click();
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::None);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Si desidera veramente eliminare i dati della scheda prodotto?"));
        QCOMPARE(casella(scheda, "prodotto")->text(), QStringLiteral("Giacca"));
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        pulsante(scheda, "CANCELLA")->click();
        pulsante(scheda, "Ultimo")->click();
        QCOMPARE(campo(a, "note"), QStringLiteral(" "));
        QCOMPARE(campo(a, "prezzo"), QStringLiteral("0"));
        QCOMPARE(campo(a, "prezzoacquisto"), QStringLiteral("0"));
        for (const char* f : {"categoria", "annomagazzino", "prodotto", "destinazione", "marca",
                              "stagione", "colore"})
            QVERIFY2(campo(a, f).isEmpty(), f);
        QCOMPARE(campo(a, "fornitore"), QString());
        QCOMPARE(campo(a, "codiceprodfornitore"), QStringLiteral("Giacca-F"));
        QCOMPARE(campo(a, "pezzi"), QStringLiteral("2"));
        QCOMPARE(campo(a, "numerodimarticolo"), QStringLiteral("42"));
    }

    // The grids are refilled after what was waiting has run: a timer due when the move
    // starts fires before the grids change, not after the move is over.
    void griglieDopoGliEventiInAttesa() {
        // The timer is due at once but can fire only when events are processed. If that happens
        // inside the click before the grids are refilled, it sees the 3 rows of the first product.
        // Had the grids been refilled first it would see 0, and if no events were processed during
        // the click the value would still be -1.
        const qint64 a = prodotto(QStringLiteral("uno"));
        prodotto(QStringLiteral("due"));
        for (int i = 0; i < 3; ++i) movimento(a, QStringLiteral("Scarico"), 300000);
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        auto* scarico = trova<QTableView>(scheda, QStringLiteral("GrigliaScarico"));
        QCOMPARE(scarico->model()->rowCount(), 3);
        int righeViste = -1;
        QTimer::singleShot(0, scheda, [&] { righeViste = scarico->model()->rowCount(); });
        pulsante(scheda, "Successivo")->click();
        QCOMPARE(righeViste, 3);
        QCOMPARE(scarico->model()->rowCount(), 0);
    }

    // Each movement goes to the grid of its own type. The sales are stored with dates 1, 3 and 2
    // December, and the second row must be the 3rd: a grid sorted by date would show the 2nd
    // there.
    void griglieCaricoScarico() {
        const qint64 a = prodotto(QStringLiteral("uno"));
        prodotto(QStringLiteral("due"));
        movimento(a, QStringLiteral("Carico"), 150000, QDate(2026, 11, 2));
        movimento(a, QStringLiteral("Scarico"), 300000, QDate(2026, 12, 1));
        movimento(a, QStringLiteral("Scarico"), 12345600, QDate(2026, 12, 3));
        movimento(a, QStringLiteral("Scarico"), 250000, QDate(2026, 12, 2));
        Chiavi* scheda = apri();
        QTRY_VERIFY(GiaAttivato);
        auto* carico = trova<QTableView>(scheda, QStringLiteral("GrigliaCarico"));
        auto* scarico = trova<QTableView>(scheda, QStringLiteral("GrigliaScarico"));
        QCOMPARE(carico->model()->rowCount(), 1);
        QCOMPARE(scarico->model()->rowCount(), 3);
        // Stored order, date and amount.
        QCOMPARE(scarico->model()->index(1, 0).data().toString(), QStringLiteral("03/12/2026"));
        QCOMPARE(scarico->model()->index(1, 1).data().toString(), QStringLiteral("1.234,56"));
        QCOMPARE(carico->model()->index(0, 1).data().toString(), QStringLiteral("15,00"));
        // The widths are checked again after moving to a product without movements, because
        // refilling a grid may reset its columns.
        QCOMPARE(scarico->columnWidth(0), twip(2000));
        QCOMPARE(scarico->columnWidth(1), twip(2000));
        pulsante(scheda, "Successivo")->click();
        QCOMPARE(carico->model()->rowCount(), 0);
        QCOMPARE(scarico->model()->rowCount(), 0);
        QCOMPARE(scarico->columnWidth(1), twip(2000));
    }

    // The colour and size lists sort without regard to case, accented letters included.
    // Values added to the lookup lists after the shipped ones, in any case, take their place
    // in alphabetical order without regard to case.
    void listeSenzaMaiuscole() {
        // The table name goes into the SQL text, since it cannot be bound, and the value is bound.
        // The entries are added before the card is opened, as the lists are read when it is
        // created. fromUtf8 is needed for the accented entries, which a Latin-1 reading would turn
        // into other characters.
        const auto aggiungi = [&](const char* tabella, std::initializer_list<const char*> voci) {
            for (const char* voce : voci)
                c->esegui(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(QLatin1String(tabella)),
                          {QString::fromUtf8(voce)});
        };
        aggiungi("COL", {"antracite", "écru", "ÉCRU SCURO", "zaffiro"});
        aggiungi("TAG", {"m/l", "s/m"});
        aggiungi("CAT", {"zoccolo", "anfibio", "Borsone"});
        aggiungi("DES", {"adulto", "Ragazzo"});
        aggiungi("MAR", {"Zeta Calzature", "alba", "Mocassini & Co"});
        Chiavi* scheda = apri();
        for (const char* nome :
             {"colore", "numerodimarticolo", "categoria", "destinazione", "marca"}) {
            auto* lista = trova<QComboBox>(scheda, QString::fromLatin1(nome));
            QStringList voci;
            for (int i = 0; i < lista->count(); ++i) voci << lista->itemText(i);
            QStringList attese = voci;
            // The expected order is the displayed list itself, sorted again in lower case by
            // Unicode code point. Accented letters therefore come after z: é is 233 and z is 122,
            // so ÉCRU SCURO ends up after zaffiro, at the bottom. A stable sort keeps entries that
            // differ only in case in the order shown, so such a tie cannot fail the test.
            std::stable_sort(attese.begin(), attese.end(), [](const QString& a, const QString& b) {
                return a.toLower().toUcs4() < b.toLower().toUcs4();
            });
            QVERIFY2(voci == attese, nome);
        }
        auto* marche = trova<QComboBox>(scheda, QStringLiteral("marca"));
        QCOMPARE(marche->itemText(0), QStringLiteral("alba"));
        QCOMPARE(marche->itemText(marche->count() - 1), QStringLiteral("Zeta Calzature"));
        auto* colori = trova<QComboBox>(scheda, QStringLiteral("colore"));
        QCOMPARE(colori->itemText(0), QStringLiteral("antracite"));
        QCOMPARE(colori->itemText(colori->count() - 1), QStringLiteral("ÉCRU SCURO"));
        auto* taglie = trova<QComboBox>(scheda, QStringLiteral("numerodimarticolo"));
        // m/l has to follow M directly: ignoring case, M is its beginning, and the shorter text
        // comes first. The same holds for s/m after S. A sort that respected case would put both
        // after all the capital sizes.
        QCOMPARE(taglie->itemText(taglie->findText(QStringLiteral("m/l")) - 1),
                 QStringLiteral("M"));
        QCOMPARE(taglie->itemText(taglie->findText(QStringLiteral("s/m")) - 1),
                 QStringLiteral("S"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the code that moc generates for it must
// be included here, after the class is complete. Without it the slots would not be known to Qt
// Test and linking would fail.
CALZORIA_TEST_MAIN(TestChiavi)
#include "tst_chiavi.moc"
