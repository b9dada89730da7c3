// Benchmarks of the stock windows over a folder filled by bench_genera (see bench/README.md).
//
//   bench_magazzino --cartella DIR cassa [--volte N]     one scan-and-confirm, window vs raw
//   bench_magazzino --cartella DIR raffica [--volte N]   N scans in a row through the window
//   bench_magazzino --cartella DIR registro [--volte N]  movement log: open, then its end or
//                                                        its middle, in turn
//   bench_magazzino --cartella DIR campionario           statistics of the largest supplier
//
// Each run changes the folder's data (pieces are sold); run on a copy.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTextStream>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "Misura.h"

// Counted by instruction under valgrind --tool=callgrind --instr-atstart=no: only the
// timed action and its repaint (a no-op otherwise, and without valgrind's header).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif
#include "core/Applicazione.h"
#include "core/Formato.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/Minuscole.h"
#include "data/ModelloFinestra.h"
#include "shell/Avvio.h"
#include "shell/MDIForm1.h"
#include "stock/CaricoScarico.h"
#include "stock/InventarioMOD.h"
#include "stock/InventarioVIS.h"

namespace {

using misura::Cronometro;
using misura::Serie;

// Results collect in this stream's buffer and main flushes it before the closing check, while
// questions and errors go straight to stderr, so the two can be redirected apart.
QTextStream out(stdout);

// No question may wait for a person: every one is printed and answered at once.
class Risponditore final : public Interaction {
public:
    // Answers Yes where the buttons offer a Yes and Ok otherwise, so the code under test goes on
    // as if the question had been accepted. Each call raises domande, and main turns a count above
    // zero into exit code 1, since a run that stopped to ask did not time the plain path.
    MsgResult message(QWidget*, MsgIcon, const QString&, const QString& text,
                      MsgButtons buttons) override {
        std::fprintf(stderr, "domanda: %s\n", qPrintable(text));
        ++domande;
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes
                                                                                  : MsgResult::Ok;
    }
    // From here on nothing is chosen or typed: no text, empty paths, no printer. These calls leave
    // domande alone, so main's final check covers message boxes only.
    std::optional<QString> input(QWidget*, const QString&, const QString&, const QString&,
                                 bool) override {
        return std::nullopt;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QStringList&, int) override {
        return {};
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QStringList&, int) override {
        return {};
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    void beep() override {}
    int domande = 0;
};
// A non-owning pointer: main moves the object into installInteraction and keeps this one to read
// the count at the end, so the object must stay installed until then.
Risponditore* gRisponditore = nullptr;

// Resident and peak memory of this process, in kB.
qint64 memoria(const char* voce) {
    // The label is passed with its colon and matched at the start of a line. From "VmRSS:   51200
    // kB" mid drops the label, trimmed the padding, and the first word gives 51200. The result is
    // -1 when the file cannot be opened or no line has the label.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith(voce))
            return riga.mid(qstrlen(voce)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Keys the grid holds, where the build has the count (earlier ones do not).
template <typename M>
auto chiaviTenute(const M& m, int) -> decltype(m.chiaviTenute()) {
    // The caller passes 0, an int, so this overload is the better match whenever the model has
    // chiaviTenute(). Without that member the decltype fails to substitute and the overload
    // silently drops out.
    return m.chiaviTenute();
}
// The fallback: 0 converts to long, a worse match than int, so it is taken only when the overload
// above is not available. The -1 marks a missing count, distinct from a real count of zero.
template <typename M>
int chiaviTenute(const M&, long) {
    return -1;
}

// Handling one event can post others, hence more than one pass. The number is fixed and
// processEvents does not wait for new events, so this settles what is pending without promising an
// idle program.
void attendiEventi() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Products with stock to sell, in a fixed random order.
QVector<qint64> codiciDaVendere(int quanti) {
    // Draws codes between 1 and the highest one and keeps those with pieces left, until quanti are
    // found; the folder therefore needs products in stock or the loop has nothing to end on. The
    // stock is read before any sale of the run, and the same code may be drawn more than once.
    Connessione c(Archivio());
    const qint64 massimo =
        c.valore(QStringLiteral("SELECT max(codice) FROM Prodotti")).toLongLong();
    // The fixed seed gives the same sequence of draws for the same data, so runs on equal copies
    // of the folder sell the same products.
    QRandomGenerator caso(20261215);
    QVector<qint64> codici;
    while (codici.size() < quanti) {
        // bounded(n) gives 0 to n - 1, so the 1 added makes the range 1 to massimo: with 5000 as
        // the highest code, a draw of 0 becomes 1 and a draw of 4999 becomes 5000.
        const qint64 codice = 1 + static_cast<qint64>(caso.bounded(static_cast<quint64>(massimo)));
        if (c.valore(QStringLiteral("SELECT pezzi FROM Prodotti WHERE codice = ?"), {codice})
                .toLongLong() > 0)
            codici << codice;
    }
    return codici;
}

// The statements one sale needs, straight on the engine, with the program's durability.
class Grezzo {
public:
    Grezzo() {
        apri(QDir(cartellaProgramma()).filePath(Archivio()), &archivio_);
        apri(QDir(cartellaProgramma()).filePath(FotoArchivio()), &foto_);
        // leggiProdotto reads these columns by position: 1 is the description, 2 the pieces, 3 the
        // price, 9 the purchase price. Changing the order here means changing the indexes there.
        const char* campi =
            "SELECT codice, prodotto, pezzi, prezzo, categoria, colore, destinazione, "
            "numerodimarticolo, marca, prezzoacquisto FROM Prodotti WHERE codice = ?";
        prepara(archivio_, campi, &prodotto_);
        prepara(foto_, "SELECT foto FROM Foto WHERE ID = ? ORDER BY rowid LIMIT 1", &immagine_);
        // IMMEDIATE takes the write lock at the start, so the pieces read again inside the
        // transaction cannot be changed by another connection before the update is written.
        prepara(archivio_, "BEGIN IMMEDIATE", &inizio_);
        prepara(archivio_,
                "INSERT INTO Operazioni (Data, Tipo, Importo, Codice, Modello, Costo) VALUES (?, "
                "'Scarico', ?, ?, ?, ?)",
                &movimento_);
        prepara(archivio_, "UPDATE Prodotti SET pezzi = ? WHERE codice = ?", &pezzi_);
        prepara(archivio_, "COMMIT", &fine_);
    }
    // The statements go before their connections: sqlite3_close refuses a connection that still
    // has unfinalized statements and leaves it open.
    ~Grezzo() {
        for (sqlite3_stmt* s : {prodotto_, immagine_, inizio_, movimento_, pezzi_, fine_})
            sqlite3_finalize(s);
        sqlite3_close(archivio_);
        sqlite3_close(foto_);
    }

    void vendi(qint64 codice) {
        // The look-up, with what the window shows, and the photo.
        leggiProdotto(codice);
        // A product without a photo gives no row, and the step simply ends without adding bytes.
        // Asking for the blob makes the engine fetch its content, so that cost is part of the
        // sale.
        sqlite3_bind_int64(immagine_, 1, codice);
        if (sqlite3_step(immagine_) == SQLITE_ROW) {
            (void)sqlite3_column_blob(immagine_, 0);
            byteFoto_ += sqlite3_column_bytes(immagine_, 0);
        }
        // Without the reset the statement could not be bound for the next sale, and its read lock
        // on the photo file could outlast this one.
        sqlite3_reset(immagine_);
        // The confirmation: one transaction.
        passo(inizio_);
        // The second read takes place under the write lock, and its count is the one the update
        // starts from. It also refreshes descrizione_ and acquisto_, which the insert binds below,
        // so it must come before them.
        const auto [pezzi, prezzo] = leggiProdotto(codice);
        const QByteArray oggi = QDate::currentDate().toString(Qt::ISODate).toUtf8();
        // Tipo is a literal in the SQL, so the five parameters are date, amount, code, description
        // and cost, in that order. SQLITE_TRANSIENT has the engine copy the text, so the byte
        // array need not outlive the call.
        sqlite3_bind_text(movimento_, 1, oggi.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(movimento_, 2, prezzo);
        sqlite3_bind_int64(movimento_, 3, codice);
        sqlite3_bind_text(movimento_, 4, descrizione_.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(movimento_, 5, acquisto_);
        passo(movimento_);
        // One piece per sale: a product read with 7 pieces is written back with 6.
        sqlite3_bind_int64(pezzi_, 1, pezzi - 1);
        sqlite3_bind_int64(pezzi_, 2, codice);
        passo(pezzi_);
        passo(fine_);
    }

private:
    static void apri(const QString& percorso, sqlite3** db) {
        // Without the CREATE flag a wrong folder fails here and ends the process, instead of
        // leaving a new empty database behind to be measured.
        if (sqlite3_open_v2(QFile::encodeName(percorso).constData(), db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            qFatal("impossibile aprire %s", qPrintable(percorso));
        registraMinuscole(*db);  // the text fields are declared with the program's collation
        // cassa keeps the window and this class at work on the same files, so a lock held by the
        // other side is waited for, up to five seconds, before a step fails.
        sqlite3_busy_timeout(*db, 5000);
        // With a rollback journal and full synchronisation each commit waits for the disk.
        // Relaxing either setting would make the raw sale look faster than one with the same
        // guarantees.
        sqlite3_exec(*db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_exec(*db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    static void prepara(sqlite3* db, const char* sql, sqlite3_stmt** s) {
        if (sqlite3_prepare_v2(db, sql, -1, s, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db));
    }
    // Steps once and resets, so the statement is ready to be bound again. The error text is taken
    // from archivio_, so pass only statements prepared on that connection; the photo query is
    // stepped by hand in vendi for this reason as well as to read its row.
    void passo(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) qFatal("%s", sqlite3_errmsg(archivio_));
        sqlite3_reset(s);
    }
    // Returns pieces and price, and leaves description and purchase price in the members. With no
    // such product the pair is 0 and 0 and the members keep the values of the product read before.
    std::pair<qint64, qint64> leggiProdotto(qint64 codice) {
        sqlite3_bind_int64(prodotto_, 1, codice);
        std::pair<qint64, qint64> r{0, 0};
        if (sqlite3_step(prodotto_) == SQLITE_ROW) {
            r = {sqlite3_column_int64(prodotto_, 2), sqlite3_column_int64(prodotto_, 3)};
            // The engine's text pointer is valid only until the statement is stepped or reset, so
            // the description is copied before the reset below.
            descrizione_ =
                QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(prodotto_, 1)));
            // The remaining text columns are fetched and dropped, so that the raw sale also pays
            // for reading what the window displays.
            for (int i = 4; i < 9; ++i) (void)sqlite3_column_text(prodotto_, i);
            acquisto_ = sqlite3_column_int64(prodotto_, 9);
        }
        sqlite3_reset(prodotto_);
        return r;
    }

    qint64 acquisto_ = 0;
    sqlite3* archivio_ = nullptr;
    sqlite3* foto_ = nullptr;
    sqlite3_stmt* prodotto_ = nullptr;
    sqlite3_stmt* immagine_ = nullptr;
    sqlite3_stmt* inizio_ = nullptr;
    sqlite3_stmt* movimento_ = nullptr;
    sqlite3_stmt* pezzi_ = nullptr;
    sqlite3_stmt* fine_ = nullptr;
    QByteArray descrizione_;
    qint64 byteFoto_ = 0;
};

// One sale through the window's own routines, as the code box's Enter and the
// allowance's Enter run them.
void vendiConFinestra(CaricoScarico& w, QLineEdit* codice, qint64 prodotto) {
    // The code travels through the text of the box, since CercaProdotto is given just the key; it
    // must be set first. The confirmation then acts on the product just looked up, so the three
    // calls keep this order.
    codice->setText(Formato::codice(prodotto));
    w.CercaProdotto(Qt::Key_Return);
    w.EseguiMovimento();
}

int cassa(int volte) {
    const int registrate = std::min(volte, 200);  // sales whose texts the floor replays
    // Each sale takes its own entry: 10 + 10 to warm up, volte for each side of the first
    // comparison, registrate for each side of the second. With volte 200 that is 20 + 400 + 400 =
    // 820, and with 500 it is 20 + 1000 + 400 = 1420. A further sale anywhere below needs this sum
    // raised, or at() runs past the end.
    const QVector<qint64> codici = codiciDaVendere(2 * volte + 2 * registrate + 20);
    CaricoScarico w;
    w.setWindowTitle(QStringLiteral("SCARICO PRODOTTI"));
    w.show();
    attendiEventi();
    auto* codice = w.findChild<QLineEdit*>(QStringLiteral("Codice"));
    Grezzo grezzo;
    // A few of each to warm the caches of both.
    int k = 0;
    for (int i = 0; i < 10; ++i) {
        vendiConFinestra(w, codice, codici.at(k++));
        grezzo.vendi(codici.at(k++));
    }
    Serie finestra, ridisegnata, catturata, crudo;
    for (int i = 0; i < volte; ++i) {
        // Alternated, so that both meet the same disk and the same machine.
        {
            // Three clocks start together and stop one after the other, so the intervals are
            // nested: the sale alone, the sale with its repaint, and both with the grab. The last
            // has no explicit stop and runs to the end of the block.
            Cronometro solo(finestra), conRidisegno(ridisegnata), conCattura(catturata);
            CALLGRIND_START_INSTRUMENTATION;
            vendiConFinestra(w, codice, codici.at(k++));
            solo.ferma();
            misura::finisciRidisegno();  // what the sale left: the window repainted
            conRidisegno.ferma();
            CALLGRIND_STOP_INSTRUMENTATION;
            const QPixmap schermo = w.grab();  // and the whole window drawn once more
        }
        {
            Cronometro c(crudo);
            grezzo.vendi(codici.at(k++));
        }
    }
    out << QStringLiteral("cassa: %1 vendite di un pezzo per parte, alternate\n").arg(volte);
    out << QStringLiteral("  carico medio del sistema: %1\n").arg(misura::caricoMedio());
    out << QStringLiteral("  ") << misura::riga(QStringLiteral("finestra"), finestra) << '\n';
    out << QStringLiteral("  ")
        << misura::riga(QStringLiteral("con gli eventi (ridisegno)"), ridisegnata) << '\n';
    out << QStringLiteral("  ") << misura::riga(QStringLiteral("con eventi e cattura"), catturata)
        << '\n';
    out << QStringLiteral("  ") << misura::riga(QStringLiteral("SQLite diretto"), crudo) << '\n';
    out << QStringLiteral("  con il ridisegno: cpu p95 %1 ms (obiettivo < 8 ms)\n")
               .arg(misura::statistica(ridisegnata.cpu).p95, 0, 'f', 3);

    // The toolkit's floor: the texts the window showed after the scan and after the
    // confirmation of further sales, written in turn into a plain window holding copies of the
    // window's widgets and repainted, alternated with the raw statements of as many other
    // sales. The running list (an item view) is left out.
    misura::FinestraSpoglia spoglia(&w);
    std::vector<std::pair<misura::FinestraSpoglia::Fotografia, misura::FinestraSpoglia::Fotografia>>
        mostrati;
    // This pass is not timed. It makes real sales and keeps the texts after each of the two steps,
    // so that the loop below can replay them without any of the window's own work or queries.
    for (int i = 0; i < registrate; ++i) {
        codice->setText(Formato::codice(codici.at(k++)));
        w.CercaProdotto(Qt::Key_Return);
        const auto dopoLaLettura = spoglia.leggi();
        w.EseguiMovimento();
        mostrati.emplace_back(dopoLaLettura, spoglia.leggi());
        misura::finisciRidisegno();
    }
    Serie soglia, crudoSoglia;
    qint64 scritti = 0;
    for (int i = 0; i < registrate; ++i) {
        {
            Cronometro c(soglia);
            // Both snapshots are written before the one repaint, as a sale does in the first loop,
            // where scan and confirmation also run before the repaint is completed.
            scritti += spoglia.scrivi(mostrati.at(i).first);
            scritti += spoglia.scrivi(mostrati.at(i).second);
            misura::finisciRidisegno();
        }
        {
            Cronometro c(crudoSoglia);
            grezzo.vendi(codici.at(k++));
        }
    }
    const double mSoglia = misura::statistica(soglia.cpu).mediana;
    // The raw figure comes from the sales alternated with the replay, not from those of the first
    // loop, so both parts of the floor were measured under the same conditions.
    const double mCrudo = misura::statistica(crudoSoglia.cpu).mediana;
    out << QStringLiteral(
               "  soglia: i testi di %1 vendite scritti in una finestra semplice con "
               "copie dei widget della finestra (%2 testi, %3 scritture a vendita), "
               "col ridisegno, alternati con altre vendite dirette\n")
               .arg(registrate)
               .arg(spoglia.testi())
               .arg(static_cast<double>(scritti) / registrate, 0, 'f', 1);
    out << QStringLiteral("  ") << misura::riga(QStringLiteral("soglia"), soglia) << '\n';
    out << QStringLiteral("  ") << misura::riga(QStringLiteral("SQLite diretto"), crudoSoglia)
        << '\n';
    // The floor is the sum of two medians: 0.9 ms of texts and 0.6 ms of statements make 1.5 ms,
    // and a window median of 3.0 ms is then printed as 2.00 times as much.
    out << QStringLiteral(
               "  soglia + diretto: cpu %1 ms, la vendita col ridisegno %2 volte tanto\n")
               .arg(mSoglia + mCrudo, 0, 'f', 3)
               .arg(misura::statistica(ridisegnata.cpu).mediana / (mSoglia + mCrudo), 0, 'f', 2);
    return 0;
}

int raffica(int volte) {
    const QVector<qint64> codici = codiciDaVendere(volte);
    CaricoScarico w;
    w.setWindowTitle(QStringLiteral("SCARICO PRODOTTI"));
    w.show();
    attendiEventi();
    auto* codice = w.findChild<QLineEdit*>(QStringLiteral("Codice"));
    QElapsedTimer t;
    // The codes are drawn and the window is shown before the clock starts. No events are processed
    // here between one sale and the next, so this is elapsed time for the sales in a row, disk
    // waits included: 5000 ms for 1000 sales gives 5.000 ms each.
    t.start();
    for (qint64 c : codici) vendiConFinestra(w, codice, c);
    const double ms = t.nsecsElapsed() / 1e6;
    out << QStringLiteral("raffica: %1 vendite di seguito in %2 ms, %3 ms l'una\n")
               .arg(volte)
               .arg(ms, 0, 'f', 1)
               .arg(ms / volte, 0, 'f', 3);
    return 0;
}

int registro(int volte) {
    MDIForm1 m;
    m.resize(1280, 800);
    m.show();
    attendiEventi();
    // The baseline is taken with the main window up and no log open yet, so the increase printed
    // at the end leaves out the shell itself.
    const qint64 riposo = memoria("VmRSS:");
    // This count is the target the model's rowCount must reach in the wait below. It is read once,
    // which holds because this test adds no movements.
    const qint64 movimenti = Connessione(Archivio())
                                 .valore(QStringLiteral("SELECT count(*) FROM Operazioni"))
                                 .toLongLong();

    // Paints of the grid's rows, counted as they arrive.
    struct Disegni : QObject {
        int quanti = 0;
        // Returning false lets the event go on to the viewport; returning true would swallow the
        // paint that is being waited for.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++quanti;
            return false;
        }
    };
    Serie apertura, raggiungibile, fondo, meta;
    QString ultimaRiga;
    int tenute = 0;
    int chiaviInFondo = 0;
    for (int i = 0; i < volte; ++i) {
        InventarioVIS* w = nullptr;
        {
            // Until the grid's rows have been painted once (a pass of the event loop may also
            // carry the first step of telling the view of the later rows: it counts here), then
            // until the view knows of every row, its last one reachable.
            Cronometro c(apertura);
            // Started together with apertura and stopped later, so the time until all rows are
            // reachable includes the time to the first page.
            Cronometro tutte(raggiungibile);
            Disegni disegni;
            w = new InventarioVIS;
            // The filter is installed before the window is shown, so the first paint cannot be
            // missed. It sits on the viewport because a scroll area's contents are painted there
            // and not on the view itself.
            w->griglia()->viewport()->installEventFilter(&disegni);
            m.apriFiglia(w);
            w->mostraMassimizzata();
            do QCoreApplication::processEvents();
            while (disegni.quanti == 0);
            c.ferma();
            while (w->modello()->rowCount() < movimenti) QCoreApplication::processEvents();
            tutte.ferma();
            // The counter lives only in this block, and the paints of the scrolling tests need not
            // pass through it.
            w->griglia()->viewport()->removeEventFilter(&disegni);
        }
        attendiEventi();
        // Even openings go to the bottom and odd ones to the middle, each on a newly opened
        // window, so neither jump profits from rows the other has loaded. Ten openings give five
        // samples of each; a single one gives none for the middle.
        if (i % 2 == 0) {
            {
                Cronometro c(fondo);
                w->griglia()->scrollToBottom();
                misura::finisciRidisegno();
            }
            attendiEventi();
            // Read after the clock has stopped. The text of the last row is printed with the
            // result, so a reader can see that the jump reached the end of the log.
            const QModelIndex ultima = w->modello()->index(w->modello()->rowCount() - 1, 5);
            ultimaRiga = w->modello()->data(ultima).toString();
            tenute = w->modello()->righeTenute();
            chiaviInFondo = chiaviTenute(*w->modello(), 0);
        } else {
            // Every other open, the scroll bar dragged to the middle instead: the keys
            // farthest from both ends.
            Cronometro c(meta);
            w->griglia()->scrollTo(w->modello()->index(w->modello()->rowCount() / 2, 0),
                                   QAbstractItemView::PositionAtCenter);
            misura::finisciRidisegno();
        }
        attendiEventi();
        // Closing goes through the parent, the widget that holds the log inside the main window.
        // The last log is left open and goes away with the main window.
        if (i + 1 < volte) {
            w->parentWidget()->close();
            attendiEventi();
        }
    }
    // The high-water mark covers the whole life of the process, so it includes the largest moment
    // of all the openings, not just the state at the end.
    const qint64 picco = memoria("VmHWM:");

    out << QStringLiteral("registro: %1 movimenti, %2 aperture\n").arg(movimenti).arg(volte);
    out << QStringLiteral("  carico medio del sistema: %1\n").arg(misura::caricoMedio());
    out << QStringLiteral("  ")
        << misura::riga(QStringLiteral("apertura, prima pagina disegnata"), apertura)
        << QStringLiteral("  (obiettivo: al massimo 50 ms)\n");
    out << QStringLiteral("  ")
        << misura::riga(QStringLiteral("apertura, tutte le righe raggiungibili"), raggiungibile)
        << '\n';
    out << QStringLiteral("  ") << misura::riga(QStringLiteral("fino in fondo"), fondo)
        << QStringLiteral(" (obiettivo: al massimo 100 ms; \"%1\", %2 chiavi lette)\n")
               .arg(ultimaRiga)
               .arg(chiaviInFondo);
    out << QStringLiteral("  ") << misura::riga(QStringLiteral("a metà (altre aperture)"), meta)
        << '\n';
    // The kernel reports kB, hence the division: 51200 at rest and 76800 at the peak print as
    // 50.0, 75.0 and 25.0 more.
    out << QStringLiteral(
               "  memoria: a riposo %1 MB, picco %2 MB, %3 MB in più (obiettivo: meno di 100)\n")
               .arg(riposo / 1024.0, 0, 'f', 1)
               .arg(picco / 1024.0, 0, 'f', 1)
               .arg((picco - riposo) / 1024.0, 0, 'f', 1);
    out << QStringLiteral("  righe tenute in memoria: %1\n").arg(tenute);
    return 0;
}

int campionario() {
    QString cognome;
    QString anno;
    qint64 prodotti = 0;
    {
        // The inner block ends this connection before the window is opened, so only the three
        // values taken from it reach the timed part.
        Connessione c(Archivio());
        // The supplier with the most products, and its year with the most of them.
        QSqlQuery q = c.esegui(QStringLiteral(
            "SELECT Incaricati.Cognome, Prodotti.fornitore FROM Prodotti INNER JOIN Incaricati ON "
            "Incaricati.CodiceIncaricato = Prodotti.fornitore GROUP BY Prodotti.fornitore ORDER BY "
            "count(*) DESC LIMIT 1"));
        if (!q.next()) qFatal("nessun fornitore");
        cognome = q.value(0).toString();
        const qint64 fornitore = q.value(1).toLongLong();
        q = c.esegui(
            QStringLiteral("SELECT annomagazzino, count(*) FROM Prodotti WHERE fornitore = ? "
                           "GROUP BY annomagazzino ORDER BY 2 DESC LIMIT 1"),
            {fornitore});
        q.next();
        anno = q.value(0).toString();
        prodotti = q.value(1).toLongLong();
    }
    MDIForm1 m;
    m.resize(1280, 800);
    m.show();
    attendiEventi();
    auto* w = new InventarioMOD;
    m.apriFiglia(w);
    w->mostraMassimizzata();
    attendiEventi();
    auto* lista = w->findChild<QComboBox*>(QStringLiteral("Fornitore"));
    auto* annoBox = w->findChild<QLineEdit*>(QStringLiteral("AnnoCampionario"));
    // The window opens on a year of its own, and the arrows move it one year per click. From 2024
    // to 2019 passi is -5, so the arrow for the previous year is clicked five times; with 0 no
    // click is made. This is done before the clock starts and before the supplier is chosen.
    const int passi = anno.toInt() - annoBox->text().toInt();
    auto* freccia = w->findChild<QToolButton*>(passi < 0 ? QStringLiteral("AnnoPrecedente")
                                                         : QStringLiteral("AnnoSuccessivo"));
    for (int i = 0; i < std::abs(passi); ++i) freccia->click();

    QElapsedTimer t;
    t.start();
    // The handlers connected to the box run inside setCurrentIndex, and repaint draws at once
    // instead of queuing, so the elapsed time covers both the figures and their drawing. The
    // signal needs a change of index to be sent.
    lista->setCurrentIndex(lista->findText(cognome));  // runs "Visualizza..."
    w->repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    // The totals are read back from the window's own fields and printed, so two runs on equal data
    // can be compared for results as well as for time.
    auto testo = [w](const char* nome) {
        return w->findChild<QLineEdit*>(QString::fromLatin1(nome))->text();
    };
    out << QStringLiteral("campionario: %1, anno %2 (%3 prodotti)\n")
               .arg(cognome, anno)
               .arg(prodotti);
    out << QStringLiteral("  Visualizza... fino ai totali disegnati: %1 ms\n").arg(ms, 0, 'f', 1);
    out << QStringLiteral("  rimanenti %1, venduti %2, Tot. P.A. %3, Tot. P.V. %4, %5\n")
               .arg(testo("PezziRimanenti"), testo("PezziVenduti"), testo("TotPA"), testo("TotPV"),
                    w->findChild<QLabel*>(QStringLiteral("Percentuale"))->text());
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Lets the tests run without a display unless the caller names a platform. Qt reads the
    // variable when the QApplication is built, so it must be set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCommandLineParser p;
    p.addOption(
        {QStringLiteral("cartella"), QStringLiteral("program folder"), QStringLiteral("DIR")});
    p.addOption({QStringLiteral("volte"), QStringLiteral("repetitions"), QStringLiteral("N")});
    p.addPositionalArgument(QStringLiteral("prova"),
                            QStringLiteral("cassa|raffica|registro|campionario"));
    QStringList argomenti;
    // The arguments are gathered by hand because the folder must be in the environment before the
    // application object exists, and QCoreApplication::arguments() needs that object.
    for (int i = 0; i < argc; ++i) argomenti << QString::fromLocal8Bit(argv[i]);
    p.parse(argomenti);
    if (p.isSet(QStringLiteral("cartella")))
        qputenv("CALZORIA_DIR", QFile::encodeName(p.value(QStringLiteral("cartella"))));

    QApplication app(argc, argv);
    PreparaApplicazione(app);  // the program's names, resources and style; then the bench's seam
    auto seam = std::make_unique<Risponditore>();
    gRisponditore = seam.get();
    installInteraction(std::move(seam));
    QDir::setCurrent(cartellaProgramma());

    for (const QString& nome : {Archivio(), FotoArchivio()})
        misura::scaldaFile(QDir(cartellaProgramma()).filePath(nome));
    // A missing test name gives an empty string, which matches no branch: the help is printed and
    // esito stays 2. A missing or non-numeric count becomes 0, and the calls below then use their
    // own default of 200, 1000 or 10.
    const QString prova = p.positionalArguments().value(0);
    const int volte = p.value(QStringLiteral("volte")).toInt();
    int esito = 2;
    try {
        if (prova == QStringLiteral("cassa"))
            esito = cassa(volte > 0 ? volte : 200);
        else if (prova == QStringLiteral("raffica"))
            esito = raffica(volte > 0 ? volte : 1000);
        else if (prova == QStringLiteral("registro"))
            esito = registro(volte > 0 ? volte : 10);
        else if (prova == QStringLiteral("campionario"))
            esito = campionario();
        else
            std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
    } catch (const Errore& e) {
        std::fprintf(stderr, "errore %d: %s\n", e.numero(), qPrintable(e.descrizione()));
        return 1;
    }
    // Flushed before the check, so the figures are out even when the run is then reported as
    // failed because of questions.
    out.flush();
    if (gRisponditore->domande > 0) {
        std::fprintf(stderr, "%d domande durante la prova\n", gRisponditore->domande);
        return 1;
    }
    return esito;
}
