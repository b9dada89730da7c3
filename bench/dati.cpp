// The data layer against the engine's own statements on the same file, same settings:
//   recordset  open a record set on all products, move to the last and to the first
//   trova      find the first product whose description contains a word
//   griglia    open the movement log's grid newest first and show its first page
//   fine       the same, then its last page too
// Each case runs in a process of its own, so that its peak memory is its own.
//
//   bench_dati [--cartella DIR] [--ripetizioni R] [--parola TESTO]
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/Minuscole.h"
#include "data/ModelloFinestra.h"
#include "data/RecordSet.h"

namespace {

// Writes to standard error because a child's standard output is its answer to the parent. The
// process ends here without unwinding, so callers need no return after it and their local objects
// are not destroyed.
[[noreturn]] void esci(const QString& messaggio) {
    std::fprintf(stderr, "bench_dati: %s\n", qPrintable(messaggio));
    std::exit(1);
}

// The kernel's high-water mark for resident memory, which does not fall when memory is freed. A
// case measured after a larger one in the same process would show the larger one's peak. Returns
// -1 if the figure cannot be read.
long picco() {  // VmHWM in kB
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // A line such as "VmHWM:   5120 kB" loses its six-character label, then the padding, and the
    // part before the next space gives 5120.
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith("VmHWM:")) return riga.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// ---------------------------------------------------------------- raw statements

class Grezzo {
public:
    // Opened without the create flag, so a missing file ends the run instead of leaving a new
    // empty database to be timed.
    explicit Grezzo(const QString& percorso) {
        if (sqlite3_open_v2(QFile::encodeName(percorso).constData(), &db_, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            esci(QStringLiteral("impossibile aprire %1").arg(percorso));
        // Waits up to five seconds for another connection's lock before a statement gives up as
        // busy.
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        // SQL functions belong to one connection, so this one needs its own minuscole() before the
        // search statements can be prepared.
        registraMinuscole(db_);
    }
    // sqlite3_close refuses to close while a statement is still open, so whoever calls prepara()
    // must finalize the result before the object goes away.
    ~Grezzo() { sqlite3_close(db_); }
    // The caller owns the returned statement. An SQL error ends the process, so the result needs
    // no check.
    sqlite3_stmt* prepara(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            esci(QString::fromUtf8(sqlite3_errmsg(db_)));
        return s;
    }
    // Runs a statement and reads every column of every row, as a grid or a form would.
    long long righe(const char* sql, const std::function<void(sqlite3_stmt*)>& lega = {}) {
        sqlite3_stmt* s = prepara(sql);
        // Parameters must be bound before the first step; a statement without parameters leaves
        // lega empty.
        if (lega) lega(s);
        long long somma = 0;
        // Text adds its length in bytes and other values add their integer form, so a null adds 0
        // and a real loses its fraction. The sum only proves that the columns were read.
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                somma += sqlite3_column_type(s, i) == SQLITE_TEXT ? sqlite3_column_bytes(s, i)
                                                                  : sqlite3_column_int64(s, i);
        sqlite3_finalize(s);
        return somma;
    }
    // Into the same kind of container the layer uses, so that only the statements differ.
    QVector<qint64> chiavi(const char* sql, bool ordina = false) {
        // Column 0 must be the key. With ordina the list comes out ascending even when the engine
        // walks the table in another order, and the check first spares a sort when the rows
        // already arrive in order.
        QVector<qint64> k;
        sqlite3_stmt* s = prepara(sql);
        while (sqlite3_step(s) == SQLITE_ROW) k.append(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        if (ordina && !std::is_sorted(k.cbegin(), k.cend())) std::sort(k.begin(), k.end());
        return k;
    }
    // First column of the first row, or -1 when there is no row; further rows are not read.
    long long uno(const char* sql) {
        sqlite3_stmt* s = prepara(sql);
        const long long v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
};

// codice has to stay first: the shortest variants read column 0 of these fields as the product's
// code.
const char* kCampiProdotti =
    "codice, categoria, prodotto, destinazione, marca, colore, stagione, annomagazzino, "
    "fornitore, numerodimarticolo, pezzi, prezzo, prezzoacquisto, codiceprodfornitore, note";

// ---------------------------------------------------------------- the cases

struct Caso {
    // Also the value passed to the child as --caso. It must be unique, since esegui() stops at the
    // first match.
    const char* nome;
    const char* descrizione;
    // Returns a check value, so that nothing is optimised away and both sides agree.
    std::function<long long(const QString&parola)> strato, grezzo, minimo;
};

// The statements of each variant, on the file of the program folder.
std::vector<Caso> casi() {
    // These small helpers are copied by [=] into the functions that casi() returns. Captured by
    // reference they would be gone by the time a case runs.
    const auto archivio = [] { return fileProgramma(Archivio()); };
    const auto bindParola = [](const QString& parola) {
        // The pattern's bytes live inside the returned function, which is a temporary where it is
        // called as bindParola(parola)(s) and dies before the first step. SQLITE_TRANSIENT makes
        // the engine take its own copy, so the binding outlives it.
        return [p = motivoContiene(parola).toUtf8()](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 1, p.constData(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
        };
    };
    // Asks for the shown text of every cell in rows da up to but not including a, and adds up the
    // lengths.
    const auto pagina = [](int da, int a) {
        return [da, a](const ModelloFinestra& m) {
            long long somma = 0;
            for (int r = da; r < a; ++r)
                for (int c = 0; c < m.columnCount(); ++c)
                    somma += m.data(m.index(r, c)).toString().size();
            return somma;
        };
    };
    // The movement log's grid newest first: its first page, and with fine its last one too.
    const auto griglia = [=](const char* nome, const char* descrizione, bool fine) {
        return Caso{
            nome, descrizione,
            [=](const QString&) {
                // The connection is opened inside the function, so each timed run pays for opening
                // the file as well; the other variants do the same with Grezzo.
                Connessione c(Archivio());
                ModelloFinestra m(c);
                m.apri(QStringLiteral("Operazioni"), {}, QStringLiteral("Data DESC, ID DESC"));
                const int n = m.rowCount();
                const int p = ModelloFinestra::kRighePagina;
                // Both ends are held within the row count. If a page were 100 rows, a log of 250
                // would read rows 0-99 and then 150-249, while a log of 60 would read rows 0-59
                // both times.
                long long somma = pagina(0, std::min(p, n))(m);
                if (fine) somma += pagina(std::max(0, n - p), n)(m);
                return somma + n;
            },
            [=](const QString&) {
                Grezzo g(archivio());
                // The whole list of keys in grid order comes first, then the records of a page by
                // key; this is the pattern that the shortest variant avoids.
                const auto k = g.chiavi("SELECT rowid FROM Operazioni ORDER BY Data DESC, ID DESC");
                const long long n = static_cast<long long>(k.size());
                // Cut to the row count, so that k[da + i] stays inside the list for both pages.
                const long long p = std::min<long long>(ModelloFinestra::kRighePagina, n);
                QByteArray posti;
                // One placeholder for each row of the page: three rows give "?,?,?".
                for (long long i = 0; i < p; ++i) posti += i ? ",?" : "?";
                const QByteArray sql =
                    "SELECT rowid, ID, Data, Tipo, Importo, Codice, Modello FROM Operazioni "
                    "WHERE rowid IN (" +
                    posti + ")";
                long long somma = 0;
                // The second start is that of the last page, reached only with fine. IN does not
                // keep the order of the keys, which does not matter because the values are only
                // added up.
                for (long long da : {0LL, n - p}) {
                    somma += g.righe(sql.constData(), [&](sqlite3_stmt* s) {
                        // SQL parameters count from 1 and the list from 0, hence i + 1.
                        for (long long i = 0; i < p; ++i)
                            sqlite3_bind_int64(s, static_cast<int>(i + 1), k[da + i]);
                    });
                    if (!fine) break;
                }
                return somma + n;
            },
            [=](const QString&) {
                Grezzo g(archivio());
                const long long n = g.uno("SELECT count(*) FROM Operazioni");
                // Not cut to the row count here: LIMIT simply stops early on a short table.
                const long long p = ModelloFinestra::kRighePagina;
                long long somma = g.righe(
                    "SELECT ID, Data, Tipo, Importo, Codice, Modello FROM Operazioni "
                    "ORDER BY Data DESC, ID DESC LIMIT ?",
                    [p](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, p); });
                if (fine)
                    somma += g.righe(
                        "SELECT ID, Data, Tipo, Importo, Codice, Modello FROM Operazioni "
                        "ORDER BY Data DESC, ID DESC LIMIT ? OFFSET ?",
                        [&](sqlite3_stmt* s) {
                            sqlite3_bind_int64(s, 1, p);
                            // A log shorter than a page starts from its first row. The engine
                            // still has to walk past the skipped rows to reach the offset.
                            sqlite3_bind_int64(s, 2, std::max(0LL, n - p));
                        });
                return somma + n;
            }};
    };
    return {
        {"recordset", "record set su tutti i prodotti, ultimo e primo",
         [=](const QString&) {
             Connessione c(Archivio());
             RecordSet rs(c);
             rs.apri(QStringLiteral("Prodotti"));
             rs.ultimo();
             // Read while the record set stands on the last record, since primo() moves it. With
             // 1000 products numbered from 1 the check value is 1000 + 1000 = 2000.
             const long long ultimo = rs.intero(QStringLiteral("codice"));
             rs.primo();
             return ultimo + rs.conteggio();
         },
         [=](const QString&) {
             Grezzo g(archivio());
             // Sorted, because the ends of the list are taken as the first and last record. The
             // check value agrees with the layer's only where codice equals the rowid.
             const auto k = g.chiavi("SELECT rowid FROM Prodotti", true);
             const QByteArray uno =
                 QByteArray("SELECT ") + kCampiProdotti + " FROM Prodotti WHERE rowid = ?";
             for (qint64 chiave : {k.back(), k.front()})
                 g.righe(uno.constData(),
                         [chiave](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, chiave); });
             return k.back() + static_cast<long long>(k.size());
         },
         [=](const QString&) {
             Grezzo g(archivio());
             const long long n = g.uno("SELECT count(*) FROM Prodotti");
             const QByteArray ultimo = QByteArray("SELECT ") + kCampiProdotti +
                                       " FROM Prodotti ORDER BY rowid DESC LIMIT 1";
             const QByteArray primo =
                 QByteArray("SELECT ") + kCampiProdotti + " FROM Prodotti ORDER BY rowid LIMIT 1";
             g.righe(primo.constData());
             return g.uno(ultimo.constData()) + n;
         }},
        {"trova", "trovaPrimo con minuscole(prodotto) LIKE ? su tutti i prodotti",
         [=](const QString& parola) {
             Connessione c(Archivio());
             RecordSet rs(c);
             rs.apri(QStringLiteral("Prodotti"));
             rs.trovaPrimo(QStringLiteral("minuscole(prodotto) LIKE ? ESCAPE '\\'"),
                           {motivoContiene(parola)});
             return rs.nessunaCorrispondenza() ? -1LL : rs.intero(QStringLiteral("codice"));
         },
         [=](const QString& parola) {
             Grezzo g(archivio());
             // The search does not need this list; it is read because the layer's variant opens
             // the record set on all products before it searches.
             const auto k = g.chiavi("SELECT rowid FROM Prodotti", true);
             long long primo = -1;
             sqlite3_stmt* s = g.prepara(
                 "SELECT rowid FROM Prodotti WHERE minuscole(prodotto) LIKE ? ESCAPE '\\'");
             bindParola(parola)(s);
             while (sqlite3_step(s) == SQLITE_ROW) {
                 const long long r = sqlite3_column_int64(s, 0);
                 // The statement has no ORDER BY, so every match is read and the lowest rowid
                 // kept: 9, 4, 12 gives 4. A negative primo means nothing found yet.
                 if (primo < 0 || r < primo) primo = r;
             }
             sqlite3_finalize(s);
             const QByteArray uno =
                 QByteArray("SELECT ") + kCampiProdotti + " FROM Prodotti WHERE rowid = ?";
             g.righe(uno.constData(),
                     [primo](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, primo); });
             return k.empty() ? -1 : primo;
         },
         [=](const QString& parola) {
             Grezzo g(archivio());
             const QByteArray sql = QByteArray("SELECT ") + kCampiProdotti +
                                    " FROM Prodotti WHERE minuscole(prodotto) LIKE ? ESCAPE '\\' "
                                    "ORDER BY rowid LIMIT 1";
             // Stepped by hand rather than through uno(), which has no way to bind the word. With
             // the order and limit in the SQL, one step is enough.
             sqlite3_stmt* s = g.prepara(sql.constData());
             bindParola(parola)(s);
             const long long primo =
                 sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
             sqlite3_finalize(s);
             return primo;
         }},
        griglia("griglia", "griglia dei movimenti dal piu' recente: apertura e prima pagina",
                false),
        griglia("fine", "la stessa griglia: apertura, prima pagina e ultima pagina", true),
    };
}

// What a child measured. It crosses between the processes as one line of text, written by esegui()
// and split by figlio(), so a new field must be added in both.
struct Misura {
    double ms = 0;
    long piccoKb = 0;
    long long controllo = 0;
};

// One case, one variant, in this process: a first run to warm the file's pages in the
// system's cache, then the median of the runs.
int esegui(const QString& caso, const QString& variante, int ripetizioni, const QString& parola) {
    for (const Caso& c : casi()) {
        if (caso != QString::fromLatin1(c.nome)) continue;
        // Any variant other than the two named runs the shortest one. The reference stays valid
        // because the loop keeps the list returned by casi() alive.
        const auto& f = variante == QStringLiteral("strato")   ? c.strato
                        : variante == QStringLiteral("grezzo") ? c.grezzo
                                                               : c.minimo;
        // Left out of the times, though its memory counts in the peak.
        long long controllo = f(parola);
        std::vector<double> tempi;
        for (int i = 0; i < ripetizioni; ++i) {
            QElapsedTimer t;
            t.start();
            controllo = f(parola);
            tempi.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(tempi.begin(), tempi.end());
        // With 7 runs this takes index 3, the middle one; with 4 it takes index 2, the upper of
        // the two middle ones. At least one run is needed, which main() ensures.
        std::printf("%.3f %ld %lld\n", tempi[tempi.size() / 2], picco(), controllo);
        return 0;
    }
    // Not in the list of cases: it gives the memory that the parent subtracts from the others.
    if (caso == QStringLiteral("vuoto")) {
        Connessione c(Archivio());  // the libraries loaded, nothing read
        std::printf("0 %ld 0\n", picco());
        return 0;
    }
    esci(QStringLiteral("caso sconosciuto %1").arg(caso));
}

// Starts this same program again for one case and waits for it. Errors pass straight through to
// the terminal, while standard output is kept to be parsed.
Misura figlio(const QString& caso, const QString& variante, const QStringList& opzioni) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            QStringList{QStringLiteral("--caso"), caso, QStringLiteral("--variante"), variante} +
                opzioni);
    // No time limit, since a large file with many runs may take long.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        esci(QStringLiteral("%1/%2 fallito").arg(caso, variante));
    const QList<QByteArray> campi = p.readAllStandardOutput().trimmed().split(' ');
    if (campi.size() != 3) esci(QStringLiteral("%1/%2: risposta non valida").arg(caso, variante));
    return Misura{campi.at(0).toDouble(), campi.at(1).toLong(), campi.at(2).toLongLong()};
}

}  // namespace

// Plays both parts: with --caso it measures one case and prints the bare figures, without it it
// launches the children in turn and prints the table.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString caso, variante, parola;
    int ripetizioni = 7;
    QStringList opzioni;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        // An option given last without its value fails each test below and ends in the usage
        // message.
        const bool valore = i + 1 < a.size();
        if (a.at(i) == QStringLiteral("--cartella") && valore) {
            qputenv("CALZORIA_DIR", QFile::encodeName(a.at(++i)));
        } else if (a.at(i) == QStringLiteral("--ripetizioni") && valore) {
            // Text that is not a number reads as 0 and becomes 1, so the list of times cannot be
            // empty.
            ripetizioni = std::max(1, a.at(++i).toInt());
        } else if (a.at(i) == QStringLiteral("--parola") && valore) {
            parola = a.at(++i);
        } else if (a.at(i) == QStringLiteral("--caso") && valore) {
            caso = a.at(++i);
        } else if (a.at(i) == QStringLiteral("--variante") && valore) {
            variante = a.at(++i);
        } else {
            esci(QStringLiteral(
                "uso: bench_dati [--cartella DIR] [--ripetizioni R] [--parola TESTO]"));
        }
    }
    if (!QFile::exists(fileProgramma(Archivio())))
        esci(
            QStringLiteral("manca %1: prepararlo con bench_genera").arg(fileProgramma(Archivio())));
    if (parola.isEmpty()) {
        // Three quarters down the products: "art. <code>" picks out that one product.
        Connessione c(Archivio());
        // Whole-number division: a highest code of 10 gives 7. An empty table gives 0, raised to
        // 1.
        const qint64 n = c.valore(QStringLiteral("SELECT max(codice) FROM Prodotti")).toLongLong();
        parola = QStringLiteral("ART. %1").arg(std::max<qint64>(1, n * 3 / 4));
    }
    if (!caso.isEmpty()) return esegui(caso, variante, ripetizioni, parola);

    // The word is passed on already chosen, so each child searches for the same one and opens no
    // extra connection to work it out.
    opzioni << QStringLiteral("--cartella") << cartellaProgramma()
            << QStringLiteral("--ripetizioni") << QString::number(ripetizioni)
            << QStringLiteral("--parola") << parola;
    {
        // In a block of its own, so that this connection is closed before the children start.
        Connessione c(Archivio());
        std::printf("%s: %lld prodotti, %lld movimenti; parola cercata \"%s\"; mediana di %d\n",
                    qPrintable(cartellaProgramma()),
                    c.valore(QStringLiteral("SELECT count(*) FROM Prodotti")).toLongLong(),
                    c.valore(QStringLiteral("SELECT count(*) FROM Operazioni")).toLongLong(),
                    qPrintable(parola), ripetizioni);
    }
    const Misura base = figlio(QStringLiteral("vuoto"), QString(), opzioni);
    std::printf("memoria di partenza (librerie, connessione aperta): %ld kB\n\n", base.piccoKb);
    // The column widths repeat those of the row format in the loop; change them together.
    std::printf("%-10s %12s %12s %12s %9s %9s %14s %14s\n", "caso", "strato ms", "grezzo ms",
                "minimo ms", "/grezzo", "/minimo", "strato +kB", "grezzo +kB");
    bool entro = true;
    for (const Caso& c : casi()) {
        const QString nome = QString::fromLatin1(c.nome);
        const Misura s = figlio(nome, QStringLiteral("strato"), opzioni);
        const Misura g = figlio(nome, QStringLiteral("grezzo"), opzioni);
        const Misura m = figlio(nome, QStringLiteral("minimo"), opzioni);
        // The grids add up different things (shown texts, stored values).
        const bool confrontabili =
            nome == QStringLiteral("recordset") || nome == QStringLiteral("trova");
        // A disagreement is only reported; the row is printed and the run goes on.
        if (confrontabili && s.controllo != g.controllo)
            std::printf("  (attenzione: %s dà %lld, le istruzioni %lld)\n", c.nome, s.controllo,
                        g.controllo);
        // A ratio above 1 means the layer is slower: 3 ms against 2 ms shows as 1.50. Memory is
        // the child's peak less that of the empty process.
        std::printf("%-10s %12.2f %12.2f %12.2f %9.2f %9.2f %14ld %14ld\n", c.nome, s.ms, g.ms,
                    m.ms, s.ms / g.ms, s.ms / m.ms, s.piccoKb - base.piccoKb,
                    g.piccoKb - base.piccoKb);
        std::printf("           %s\n", c.descrizione);
        // Exactly 1.5 still passes, and one case above it decides the verdict for the whole run.
        entro = entro && s.ms / g.ms <= 1.5;
    }
    std::printf(
        "\n/grezzo: stesse istruzioni dello strato scritte a mano (elenco delle chiavi, "
        "record per chiave)\n/minimo: le istruzioni piu' brevi per lo stesso risultato "
        "(count, LIMIT, OFFSET)\nobiettivo: strato/grezzo <= 1.5: %s\n",
        entro ? "rispettato" : "NON rispettato");
    // The exit status says that the run was completed; whether the goal was met is told only by
    // the printed line.
    return 0;
}
