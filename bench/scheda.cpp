// The product card on a shop's worth of data: opening it from the main window's command
// (first activation done), moving to the next product 1,000 times (photo and grids
// refreshed each time, then the events the move leaves processed and the card grabbed) and
// finding the next product by a word of its description that matches near, far or never.
// Each is compared with the raw SQLite queries the same step needs, run through the C
// interface on statements prepared once, the two sides alternated run by run.
//
//   bench_scheda --cartella DIR [--passi N] [--ricerche N]
//
// DIR is a program folder filled by bench_genera. Run without a display (offscreen) unless
// QT_QPA_PLATFORM says otherwise.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Misura.h"

// Counted by instruction under valgrind --tool=callgrind --instr-atstart=no: only the
// timed action and its repaint (a no-op otherwise, and without valgrind's header).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif
#include "catalogue/Chiavi.h"
#include "catalogue/Serch.h"
#include "core/Applicazione.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/Minuscole.h"
#include "shell/Avvio.h"
#include "shell/MDIForm1.h"

namespace {

using misura::Cronometro;
using misura::Serie;

// The one message a search for a word nobody has may show.
QString gRispostaAttesa;

[[noreturn]] void esci(const QString& messaggio) {
    std::fprintf(stderr, "bench_scheda: %s\n", qPrintable(messaggio));
    std::exit(1);
}

// Nobody answers a benchmark: any question is a failure of the run.
class SenzaDialoghi final : public Interaction {
public:
    MsgResult message(QWidget*, MsgIcon, const QString&, const QString& text, MsgButtons) override {
        if (!gRispostaAttesa.isEmpty() && text == gRispostaAttesa) return MsgResult::Ok;
        esci(QStringLiteral("messaggio inatteso: %1").arg(text));
    }
    std::optional<QString> input(QWidget*, const QString&, const QString&, const QString&,
                                 bool) override {
        esci(QStringLiteral("richiesta inattesa"));
    }
    QString openFile(QWidget*, const QString&, const QString&, const QStringList&, int) override {
        esci(QStringLiteral("richiesta inattesa"));
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QStringList&, int) override {
        esci(QStringLiteral("richiesta inattesa"));
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override {
        esci(QStringLiteral("richiesta inattesa"));
    }
    bool choosePrinter(QWidget*, QPrinter&) override { esci(QStringLiteral("richiesta inattesa")); }
    void beep() override { esci(QStringLiteral("segnale acustico inatteso")); }
};

double ms(qint64 ns) {
    return static_cast<double>(ns) / 1e6;
}

// The raw queries, through the C interface, each statement prepared once.
class Grezzo {
public:
    explicit Grezzo(const QString& cartella) {
        apri(cartella + QStringLiteral("/Archivio.mdb"), &a_);
        apri(cartella + QStringLiteral("/Foto.mdb"), &f_);
        prodotto_ =
            prepara(a_,
                    "SELECT codice, categoria, prodotto, destinazione, marca, colore, "
                    "stagione, annomagazzino, fornitore, numerodimarticolo, pezzi, prezzo, "
                    "prezzoacquisto, codiceprodfornitore, note FROM Prodotti WHERE rowid = ?");
        foto_ = prepara(f_, "SELECT ID, foto FROM Foto WHERE ID = ?");
        griglia_ = prepara(a_,
                           "SELECT Data, Importo FROM Operazioni WHERE Codice = ? AND Tipo = ? "
                           "ORDER BY ID");
        prossimo_ = prepara(a_,
                            "SELECT rowid FROM Prodotti WHERE rowid > ? AND minuscole(prodotto) "
                            "LIKE ? ESCAPE '\\' ORDER BY rowid LIMIT 1");
    }
    ~Grezzo() {
        for (sqlite3_stmt* s : {prodotto_, foto_, griglia_, prossimo_}) sqlite3_finalize(s);
        sqlite3_close(a_);
        sqlite3_close(f_);
    }

    // Opening: the keys, the six lists, the last and the first product with their views.
    std::vector<qint64> apertura() {
        std::vector<qint64> chiavi;
        sqlite3_stmt* s = prepara(a_, "SELECT rowid FROM Prodotti ORDER BY rowid");
        while (sqlite3_step(s) == SQLITE_ROW) chiavi.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        for (const char* sql :
             {"SELECT Categoria FROM CAT ORDER BY rowid",
              "SELECT Destinazione FROM DES ORDER BY rowid",
              "SELECT Marchio FROM MAR ORDER BY rowid", "SELECT Colore FROM COL ORDER BY Colore",
              "SELECT Taglia FROM TAG ORDER BY Taglia",
              "SELECT Stagione FROM Stagione ORDER BY rowid"}) {
            sqlite3_stmt* l = prepara(a_, sql);
            while (sqlite3_step(l) == SQLITE_ROW) leggi(l);
            sqlite3_finalize(l);
        }
        if (!chiavi.empty()) {
            prodotto(chiavi.back());
            prodotto(chiavi.front());
        }
        return chiavi;
    }
    // One product with its photo and its two grids.
    void prodotto(qint64 chiave) {
        sqlite3_bind_int64(prodotto_, 1, chiave);
        qint64 codice = 0;
        while (sqlite3_step(prodotto_) == SQLITE_ROW) {
            leggi(prodotto_);
            codice = sqlite3_column_int64(prodotto_, 0);
        }
        sqlite3_reset(prodotto_);
        sqlite3_bind_int64(foto_, 1, codice);
        while (sqlite3_step(foto_) == SQLITE_ROW) leggi(foto_);
        sqlite3_reset(foto_);
        for (const char* tipo : {"Carico", "Scarico"}) {
            sqlite3_bind_int64(griglia_, 1, codice);
            sqlite3_bind_text(griglia_, 2, tipo, -1, SQLITE_STATIC);
            while (sqlite3_step(griglia_) == SQLITE_ROW) leggi(griglia_);
            sqlite3_reset(griglia_);
        }
    }
    // The next product after a key whose description holds the pattern, and its views.
    qint64 prossimo(qint64 dopo, const QByteArray& motivo) {
        sqlite3_bind_int64(prossimo_, 1, dopo);
        sqlite3_bind_text(prossimo_, 2, motivo.constData(), static_cast<int>(motivo.size()),
                          SQLITE_TRANSIENT);
        qint64 trovato = -1;
        if (sqlite3_step(prossimo_) == SQLITE_ROW) trovato = sqlite3_column_int64(prossimo_, 0);
        sqlite3_reset(prossimo_);
        if (trovato >= 0) prodotto(trovato);
        return trovato;
    }
    qint64 letti() const { return letti_; }

private:
    static void apri(const QString& percorso, sqlite3** db) {
        if (sqlite3_open_v2(QFile::encodeName(percorso).constData(), db, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            esci(QStringLiteral("impossibile aprire %1").arg(percorso));
        // The program's own text folding: the same function and collation on both sides.
        registraMinuscole(*db);
    }
    static sqlite3_stmt* prepara(sqlite3* db, const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            esci(QString::fromUtf8(sqlite3_errmsg(db)));
        return s;
    }
    // Reads every column, as a window showing the row would.
    void leggi(sqlite3_stmt* s) {
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            if (sqlite3_column_type(s, i) == SQLITE_BLOB) {
                letti_ += sqlite3_column_bytes(s, i);
            } else {
                sqlite3_column_text(s, i);
                letti_ += sqlite3_column_bytes(s, i);
            }
        }
    }

    sqlite3* a_ = nullptr;
    sqlite3* f_ = nullptr;
    sqlite3_stmt* prodotto_ = nullptr;
    sqlite3_stmt* foto_ = nullptr;
    sqlite3_stmt* griglia_ = nullptr;
    sqlite3_stmt* prossimo_ = nullptr;
    qint64 letti_ = 0;
};

QString motivo(const QString& parola) {
    QString p = parola.toLower();
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    p.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    p.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + p + QLatin1Char('%');
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QString cartella;
    int passi = 1000;
    int ricerche = 9;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const QString valore = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (a == QStringLiteral("--cartella")) {
            cartella = valore;
            ++i;
        } else if (a == QStringLiteral("--passi")) {
            passi = valore.toInt();
            ++i;
        } else if (a == QStringLiteral("--ricerche")) {
            ricerche = std::max(1, valore.toInt());
            ++i;
        } else {
            esci(QStringLiteral("uso: bench_scheda --cartella DIR [--passi N] [--ricerche N]"));
        }
    }
    if (cartella.isEmpty() || !QFileInfo::exists(cartella + QStringLiteral("/Archivio.mdb")))
        esci(QStringLiteral("--cartella deve indicare una cartella preparata da bench_genera"));
    cartella = QFileInfo(cartella).absoluteFilePath();
    qputenv("CALZORIA_DIR", QFile::encodeName(cartella));

    QApplication app(argc, argv);
    PreparaApplicazione(app);  // the program's names, resources and style; then the bench's seam
    installInteraction(std::make_unique<SenzaDialoghi>());
    QDir::setCurrent(cartella);
    const QString caricoPrima = misura::caricoMedio();

    // Warm the file cache the same way for both sides.
    for (const QString& nome : {Archivio(), FotoArchivio()})
        misura::scaldaFile(QDir(cartella).filePath(nome));
    { Grezzo(cartella).apertura(); }

    MDIForm1 mdi;
    mdi.resize(1366, 768);
    mdi.show();
    QCoreApplication::processEvents();

    // ------------------------------------------------------------ opening
    QElapsedTimer t;
    t.start();
    mdi.Esegui(QStringLiteral("ID_AnagraficaProdotti"));
    while (!GiaAttivato) QCoreApplication::processEvents();
    const qint64 nsApertura = t.nsecsElapsed();
    QCoreApplication::processEvents();  // first paint
    const qint64 nsAperturaDisegnata = t.nsecsElapsed();
    Chiavi* scheda = mdi.findChild<Chiavi*>();
    if (!scheda) esci(QStringLiteral("la scheda non si è aperta"));

    Grezzo grezzo(cartella);
    t.restart();
    const std::vector<qint64> chiavi = grezzo.apertura();
    const qint64 nsAperturaGrezza = t.nsecsElapsed();
    const int registrati = std::min(passi, 200);  // products whose texts the floor replays
    if (static_cast<int>(chiavi.size()) <= passi + 2 * registrati + 10 * ricerche)
        esci(QStringLiteral("troppi pochi prodotti"));

    // ------------------------------------------------------------ moves
    // Each move of the card and the same product by the raw queries: alternated, so that both
    // meet the same machine, and each side first in turn, so that neither always finds the
    // product's pages just read by the other.
    auto* avanti = scheda->findChild<QPushButton*>(QStringLiteral("Successivo"));
    Serie spostamenti, eventi, disegnati, grezzi;
    const auto crudo = [&](int i) {
        Cronometro g(grezzi);
        grezzo.prodotto(chiavi.at(i + 1));
    };
    for (int i = 0; i < passi; ++i) {
        if (i % 2 == 1) crudo(i);
        {
            Cronometro solo(spostamenti), conEventi(eventi), tutto(disegnati);
            CALLGRIND_START_INSTRUMENTATION;
            avanti->click();
            solo.ferma();
            misura::finisciRidisegno();  // what the move left: the card repainted
            conEventi.ferma();
            CALLGRIND_STOP_INSTRUMENTATION;
            const QPixmap schermo = scheda->grab();  // and the whole card drawn once more
            tutto.ferma();
        }
        if (i % 2 == 0) crudo(i);
    }
    auto posizione = [scheda] {
        return scheda->findChild<QWidget*>(QStringLiteral("Posizione"))
            ->property("text")
            .toString()
            .toInt();
    };
    if (posizione() != passi + 1)
        esci(QStringLiteral("la scheda è sulla posizione %1").arg(posizione()));

    // ------------------------------------------------------------ the toolkit's floor
    // The texts the card showed for the next products, written in turn into a plain window
    // holding copies of the card's widgets and repainted, alternated with the raw queries of
    // as many other products. Grids and photo are left out.
    misura::FinestraSpoglia spoglia(scheda);
    std::vector<misura::FinestraSpoglia::Fotografia> mostrati;
    for (int i = 0; i < registrati; ++i) {
        avanti->click();
        misura::finisciRidisegno();
        mostrati.push_back(spoglia.leggi());
    }
    Serie soglia, grezziSoglia;
    qint64 scritti = 0;
    for (int i = 0; i < registrati; ++i) {
        {
            Cronometro c(soglia);
            scritti += spoglia.scrivi(mostrati.at(i));
            misura::finisciRidisegno();
        }
        {
            Cronometro g(grezziSoglia);
            grezzo.prodotto(chiavi.at(passi + registrati + 1 + i));
        }
    }
    // The card shows its own record again (the last one read) before the search.

    // ------------------------------------------------------------ search
    scheda->findChild<QPushButton*>(QStringLiteral("Ricerca"))->click();
    auto* serch = mdi.findChild<Serch*>(QStringLiteral("Serch"));
    if (!serch) esci(QStringLiteral("la ricerca non si è aperta"));
    auto* campi = serch->findChild<QComboBox*>(QStringLiteral("CampoRicerca"));
    auto* testo = serch->findChild<QLineEdit*>(QStringLiteral("TestoRicerca"));
    auto* successivo = serch->findChild<QRadioButton*>(QStringLiteral("Successivo"));
    auto* ok = serch->findChild<QPushButton*>(QStringLiteral("OK"));
    auto* primo = scheda->findChild<QPushButton*>(QStringLiteral("Primo"));
    const auto cerca = [&](const QString& parola, Serie& serie) {
        campi->setCurrentIndex(campi->findText(QStringLiteral("prodotto")));
        testo->setText(parola);
        successivo->setChecked(true);
        Cronometro c(serie);
        ok->click();
        misura::finisciRidisegno();
    };
    const auto cercaGrezzo = [&](int daPosizione, const QString& parola, Serie& serie) {
        Cronometro c(serie);
        const qint64 k = grezzo.prossimo(chiavi.at(daPosizione - 1), motivo(parola).toUtf8());
        c.ferma();
        return k < 0 ? 0
                     : static_cast<int>(std::find(chiavi.begin(), chiavi.end(), k) -
                                        chiavi.begin() + 1);
    };
    const auto verifica = [&](int programma, int grezza, const QString& parola) {
        if (programma != grezza)
            esci(QStringLiteral("\"%1\": la scheda è su %2, le istruzioni grezze su %3")
                     .arg(parola)
                     .arg(programma)
                     .arg(grezza));
    };
    gRispostaAttesa = QStringLiteral("Nessun prodotto trovato nell'archivio specificato.");
    const QString nessuna = QStringLiteral("nessun articolo ha queste parole");
    Serie vicinaP, vicinaG, lontanaP, lontanaG, nessunaP, nessunaG;
    // One run of each, not counted, warms both sides.
    for (int r = -1; r < ricerche; ++r) {
        Serie scarto;
        // Near: the product three after the current one.
        const int da = posizione();
        const QString vicina = QStringLiteral("art. %1").arg(chiavi.at(da + 2));
        const int g = cercaGrezzo(da, vicina, r < 0 ? scarto : vicinaG);
        cerca(vicina, r < 0 ? scarto : vicinaP);
        verifica(posizione(), g, vicina);
        // Far: the last product, from the first.
        primo->click();
        const QString lontana = QStringLiteral("art. %1").arg(chiavi.back());
        cerca(lontana, r < 0 ? scarto : lontanaP);
        verifica(posizione(), cercaGrezzo(1, lontana, r < 0 ? scarto : lontanaG), lontana);
        // Never, from the first: the whole table read on both sides.
        primo->click();
        const int g2 = cercaGrezzo(1, nessuna, r < 0 ? scarto : nessunaG);
        cerca(nessuna, r < 0 ? scarto : nessunaP);
        verifica(g2, 0, nessuna);
        if (posizione() != 1) esci(QStringLiteral("una ricerca vana ha spostato la scheda"));
        // Back where the near search starts from, a little further each time.
        for (int i = 0; i < passi / 10 + r + 2; ++i) avanti->click();
    }

    std::printf("prodotti: %zu, cartella: %s\n", chiavi.size(), qPrintable(cartella));
    std::printf("carico medio del sistema: prima %s, dopo %s\n\n", qPrintable(caricoPrima),
                qPrintable(misura::caricoMedio()));
    std::printf("apertura (prima attivazione fatta): %8.2f ms  grezza %7.2f ms  rapporto %5.2f\n",
                ms(nsApertura), ms(nsAperturaGrezza),
                static_cast<double>(nsApertura) / nsAperturaGrezza);
    std::printf("  con il primo disegno:             %8.2f ms\n\n", ms(nsAperturaDisegnata));
    std::printf("%d spostamenti \">\", alternati con le istruzioni grezze:\n", passi);
    const auto stampa = [](const QString& nome, const Serie& serie) {
        std::printf("  %s\n", qPrintable(misura::riga(nome, serie)));
    };
    const auto mediana = [](const Serie& s) { return misura::statistica(s.cpu).mediana; };
    const auto p95 = [](const Serie& s) { return misura::statistica(s.cpu).p95; };
    stampa(QStringLiteral("spostamento"), spostamenti);
    stampa(QStringLiteral("con gli eventi (ridisegno)"), eventi);
    stampa(QStringLiteral("con eventi e cattura"), disegnati);
    stampa(QStringLiteral("grezzo"), grezzi);
    std::printf("  con il ridisegno: cpu p95 %.3f ms (obiettivo < 8 ms)\n\n", p95(eventi));
    std::printf(
        "soglia: i testi di %d prodotti scritti in una finestra semplice con copie dei widget "
        "della scheda (%d testi, %.1f scritture a prodotto), col ridisegno, alternati con le "
        "istruzioni grezze di altri prodotti:\n",
        registrati, spoglia.testi(), static_cast<double>(scritti) / registrati);
    stampa(QStringLiteral("soglia"), soglia);
    stampa(QStringLiteral("grezzo"), grezziSoglia);
    std::printf("  soglia + grezzo: cpu %.3f ms, lo spostamento col ridisegno %.2f volte tanto\n\n",
                mediana(soglia) + mediana(grezziSoglia),
                mediana(eventi) / (mediana(soglia) + mediana(grezziSoglia)));
    std::printf("ricerca \"Successivo\" nella descrizione, %d volte per parte, alternate:\n",
                ricerche);
    stampa(QStringLiteral("vicina (3 prodotti avanti)"), vicinaP);
    stampa(QStringLiteral("  grezza LIMIT 1 e prodotto"), vicinaG);
    std::printf(
        "  cpu p95 %.3f ms (obiettivo < 8 ms); soglia della scheda + grezza: %.3f ms, la ricerca "
        "%.2f volte tanto\n",
        p95(vicinaP), mediana(soglia) + mediana(vicinaG),
        mediana(vicinaP) / (mediana(soglia) + mediana(vicinaG)));
    stampa(QStringLiteral("lontana (l'ultimo, dal primo)"), lontanaP);
    stampa(QStringLiteral("  grezza LIMIT 1 e prodotto"), lontanaG);
    std::printf("  cpu p95 %.3f ms (obiettivo < 40 ms); %s\n", p95(lontanaP),
                qPrintable(misura::rapporto(lontanaP, lontanaG)));
    stampa(QStringLiteral("nessuna (dal primo)"), nessunaP);
    stampa(QStringLiteral("  grezza LIMIT 1"), nessunaG);
    std::printf("  cpu p95 %.3f ms (obiettivo < 40 ms); %s\n", p95(nessunaP),
                qPrintable(misura::rapporto(nessunaP, nessunaG)));
    return 0;
}
