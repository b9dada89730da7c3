// The spreadsheet lists of calzoria-dati against the raw way of doing the same, each side a
// process of its own, alternated run by run (the order swapped every round):
//   esporta prodotti / movimenti   `calzoria-dati esporta` to a CSV file, against `sqlite3
//                                  -csv` of the same columns in the same order into a file
//                                  that is then synced and renamed into place, as the export's
//                                  own file is
//   xlsx prodotti / movimenti      `calzoria-dati esporta` to a workbook (no raw side)
//   importa prodotti               the products file into an archive without products, against
//                                  one transaction of raw INSERTs of the same rows and of the
//                                  one "Carico" movement per piece the import writes
//   importa movimenti              the movements file into an archive with the products (no
//                                  stock, no movements), against raw INSERTs of the movements
//                                  and the UPDATE of each one's stock, one transaction
//   prova / importa invariati      `importa --prova` and `importa` of the unchanged products
//                                  file on the archive it came from (nothing to write)
// Both sides run with the program's pragmas (journal DELETE, synchronous FULL); the time is the
// wall clock from start to exit of the process, what the user waits for, and the process's
// processor time (user and system), the figure to compare on a shared machine; the memory is
// the process's peak resident set (wait4's ru_maxrss).
//
//   bench_scambio [--cartella DIR] [--ripetizioni R] [--solo CASO] [--dati PROGRAMMA]
// (--dati: another calzoria-dati to time, an earlier build for instance; the default is the
// one built beside this benchmark.)
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/Minuscole.h"

namespace {

// Ends the process with status 1. A `--grezzo` child that stops here makes corri() in the waiting
// parent stop too, since corri() accepts only exit status 0.
[[noreturn]] void esci(const QString& messaggio) {
    std::fprintf(stderr, "bench_scambio: %s\n", qPrintable(messaggio));
    std::exit(1);
}

// This text goes unchanged into the raw SELECT, so its order is the column order of the raw CSV.
// grezzoProdotti() picks fields by position in the same order: 0 codice, 9 pezzi, 10 and 11 the
// two prices, 12 fornitore.
const char* kColonneProdotti =
    "codice, prodotto, categoria, destinazione, marca, colore, numerodimarticolo, stagione, "
    "annomagazzino, pezzi, prezzo, prezzoacquisto, fornitore, codiceprodfornitore, note";
const char* kColonneMovimenti = "ID, Data, Tipo, Importo, Codice, Modello, Costo";

// ---------------------------------------------------------------- processes

struct Corsa {
    // Wall clock in milliseconds, including the optional step that corri() runs after the process
    // has ended.
    double ms = 0;
    double cpuMs = 0;  // the process's own processor time, user and system
    // ru_maxrss as the kernel gives it, in kilobytes on Linux; main() divides by 1024 to print
    // megabytes.
    long piccoKb = 0;
};

// Runs a program to its end, its standard output into uscita (or nowhere); then, when given,
// what the user also waits for (the sync and rename of a file).
Corsa corri(const QStringList& argomenti, const QString& uscita = {},
            const std::function<void()>& dopo = {}) {
    // The encoded arguments must outlive the fork, because argv holds only pointers into them. The
    // vector is filled completely before any pointer is taken.
    std::vector<QByteArray> a;
    for (const QString& s : argomenti) a.push_back(QFile::encodeName(s));
    std::vector<char*> argv;
    for (QByteArray& s : a) argv.push_back(s.data());
    // execvp() finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    const QByteArray destinazione =
        uscita.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(uscita);
    QElapsedTimer t;
    // The clock starts before fork(), so process creation and program loading count in the time.
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        // From here to execvp() the child makes only system calls and leaves with _exit(), which
        // does not flush the stdio buffers copied from the parent; exit() could print pending
        // table text twice.
        const int fd = ::open(destinazione.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(126);
        dup2(fd, 1);
        ::close(fd);
        // A name without a slash, such as "sqlite3", is looked up in PATH. If the program cannot
        // be started the child leaves with 127, which the parent sees as the raw wait status 32512
        // (127 * 256).
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int stato = 0;
    rusage uso{};
    // wait4() reaps this one child and returns its own resource usage, so earlier runs do not add
    // to the figures.
    if (pid < 0 || wait4(pid, &stato, 0, &uso) != pid)
        esci(QStringLiteral("impossibile avviare %1").arg(argomenti.first()));
    if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0)
        esci(QStringLiteral("%1 fallito (%2)").arg(argomenti.join(u' ')).arg(stato));
    // Runs before the clock is read, so its duration enters ms. It runs in the parent, so its
    // processor time is not in cpuMs.
    if (dopo) dopo();
    // Seconds and microseconds to milliseconds: 1 s and 250000 us give 1000 + 250 = 1250.
    const auto ms = [](const timeval& v) { return v.tv_sec * 1e3 + v.tv_usec / 1e3; };
    return Corsa{t.nsecsElapsed() / 1e6, ms(uso.ru_utime) + ms(uso.ru_stime), uso.ru_maxrss};
}

void sincronizzaERinomina(const QString& temporaneo, const QString& file) {
    const int fd = ::open(QFile::encodeName(temporaneo).constData(), O_RDONLY);
    // The contents reach the disk before the rename gives them the final name; in the other order
    // a crash could leave that name on an incomplete file. fsync() works on a descriptor opened
    // for reading, as it acts on the file and not on this descriptor's writes.
    if (fd < 0 || ::fsync(fd) != 0) esci(QStringLiteral("fsync di %1").arg(temporaneo));
    ::close(fd);
    if (std::rename(QFile::encodeName(temporaneo).constData(), QFile::encodeName(file).constData()))
        esci(QStringLiteral("rename di %1").arg(temporaneo));
}

// ---------------------------------------------------------------- raw import (child)

class Db {
public:
    explicit Db(const QString& percorso) {
        // Without SQLITE_OPEN_CREATE a wrong path is an error instead of a new empty database.
        if (sqlite3_open_v2(QFile::encodeName(percorso).constData(), &db_, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            esci(QStringLiteral("impossibile aprire %1").arg(percorso));
        // SQLite functions and collations belong to one connection, so every Db registers the
        // program's text folding for itself, before running any statement.
        registraMinuscole(db_);
        esegui("PRAGMA journal_mode=DELETE");
        // This setting lasts only as long as the connection and must be given again at each
        // opening.
        esegui("PRAGMA synchronous=FULL");
    }
    // sqlite3_close() refuses to close while statements are still open, so whoever calls prepara()
    // must finalize the result before the Db goes out of scope.
    ~Db() { sqlite3_close(db_); }
    void esegui(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            esci(QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    sqlite3_stmt* prepara(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            esci(QString::fromUtf8(sqlite3_errmsg(db_)));
        return s;
    }
    // For statements that return no rows: a row counts as a failure. The reset makes the statement
    // ready to run again but keeps its bound values, which grezzoProdotti() uses to insert the
    // same movement several times.
    void passo(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) esci(QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_reset(s);
    }
    // First column of the first row as an integer, or -1 when there is no row. A floating-point
    // result, such as that of total(), is converted.
    long long uno(const char* sql) {
        sqlite3_stmt* s = prepara(sql);
        const long long v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
};

// The file's records, the least a reader of it must do: quotes, doubled quotes, line ends
// inside quotes.
class Righe {
public:
    explicit Righe(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) esci(QStringLiteral("impossibile leggere %1").arg(file));
        dati_ = f.readAll().toStdString();
        // Skips a UTF-8 byte order mark, which would otherwise become part of the first header
        // field.
        if (dati_.compare(0, 3, "\xEF\xBB\xBF") == 0) i_ = 3;
    }
    // Reads one record into campi, replacing its contents, and returns false only at the end of
    // the data. An empty line gives one empty field, which the callers discard by its field count.
    // A line end closing the file does not produce an extra record.
    bool prossima(std::vector<std::string>& campi) {
        campi.clear();
        if (i_ >= dati_.size()) return false;
        std::string campo;
        bool virgolette = false;
        while (i_ < dati_.size()) {
            const char c = dati_[i_++];
            if (virgolette) {
                // Inside quotes, two quotes stand for one and a single one closes the quoted part:
                // "a""b" gives a"b. The look at the next character is bounded, so a quote at the
                // very end of the data just closes.
                if (c == '"') {
                    if (i_ < dati_.size() && dati_[i_] == '"') {
                        campo += '"';
                        ++i_;
                    } else {
                        virgolette = false;
                    }
                } else if (c != '\r') {
                    campo += c;
                }
            } else if (c == '"') {
                virgolette = true;
            } else if (c == ';') {
                campi.push_back(std::move(campo));
                // A moved-from string has an unspecified value, so it is emptied before the next
                // field is collected.
                campo.clear();
            } else if (c == '\r') {
            } else if (c == '\n') {
                break;
            } else {
                campo += c;
            }
        }
        // The last field has no semicolon after it, so it is added here, whether a line end or the
        // end of the data stopped the loop.
        campi.push_back(std::move(campo));
        return true;
    }

private:
    std::string dati_;
    size_t i_ = 0;
};

// An empty field is stored as NULL, not as an empty text. SQLITE_TRANSIENT makes SQLite copy the
// bytes, so the binding does not depend on the string's life.
void testo(sqlite3_stmt* s, int n, const std::string& t) {
    if (t.empty())
        sqlite3_bind_null(s, n);
    else
        sqlite3_bind_text(s, n, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

void intero(sqlite3_stmt* s, int n, const std::string& t) {
    if (t.empty())
        sqlite3_bind_null(s, n);
    else
        sqlite3_bind_int64(s, n, std::strtoll(t.c_str(), nullptr, 10));
}

// Works on digits alone, without floating point. "12,5" gives euro 12 and fraz 5 with one decimal;
// three multiplications by ten make fraz 5000 and the result 125000. "-12,3456" gives -123456.
// Other characters, such as a thousands dot, are skipped. The text must have at most four
// decimals, and a minus counts only as the first character.
long long grezzo(const std::string& t) {  // "-12,3456" in ten-thousandths
    const bool meno = !t.empty() && t[0] == '-';
    long long euro = 0, fraz = 0;
    int cifre = 0;
    bool decimali = false;
    for (char c : t) {
        if (c == ',') {
            decimali = true;
        } else if (c >= '0' && c <= '9') {
            if (decimali) {
                fraz = fraz * 10 + (c - '0');
                ++cifre;
            } else {
                euro = euro * 10 + (c - '0');
            }
        }
    }
    while (cifre++ < 4) fraz *= 10;
    const long long v = euro * 10000 + fraz;
    return meno ? -v : v;
}

void importo(sqlite3_stmt* s, int n, const std::string& t) {
    if (t.empty())
        sqlite3_bind_null(s, n);
    else
        sqlite3_bind_int64(s, n, grezzo(t));
}

// "05/03/2024" becomes "2024-03-05"; anything after the tenth character is ignored. The text must
// have at least six characters, otherwise substr() throws.
std::string iso(const std::string& t) {  // dd/mm/yyyy
    return t.substr(6, 4) + '-' + t.substr(3, 2) + '-' + t.substr(0, 2);
}

// Runs in the `--grezzo` child, so opening the database and reading the file are part of the
// measured time, as they are for the program's own import.
int grezzoProdotti(const QString& archivio, const QString& file) {
    Db db(archivio);
    Righe righe(file);
    std::vector<std::string> c;
    righe.prossima(c);  // the header, in the export's order
    const std::string oggi = Orologio::oggi().toString(Qt::ISODate).toStdString();
    // One transaction for all the rows: otherwise every INSERT would commit and sync on its own.
    // IMMEDIATE takes the write lock at once. If a later step fails the process ends without
    // COMMIT and nothing is kept.
    db.esegui("BEGIN IMMEDIATE");
    sqlite3_stmt* ins = db.prepara(
        "INSERT INTO Prodotti (codice, prodotto, categoria, destinazione, marca, colore, "
        "numerodimarticolo, stagione, annomagazzino, pezzi, prezzo, prezzoacquisto, fornitore, "
        "codiceprodfornitore, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* mov = db.prepara(
        "INSERT INTO Operazioni (Data, Tipo, Importo, Codice, Modello, Costo) "
        "VALUES (?, 'Carico', ?, ?, ?, ?)");
    while (righe.prossima(c)) {
        // Also passes over empty lines, which give a single field.
        if (c.size() != 15) continue;
        // Fields count from 0 and SQL parameters from 1, hence k + 1. The three loops together
        // bind all fifteen parameters, so no value of the previous product remains in the
        // statement.
        for (int k : {0, 9, 12}) intero(ins, k + 1, c[k]);
        for (int k : {10, 11}) importo(ins, k + 1, c[k]);
        for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 13, 14}) testo(ins, k + 1, c[k]);
        db.passo(ins);
        const long long pezzi = std::strtoll(c[9].c_str(), nullptr, 10);
        // A product without stock gets its row but no movement.
        if (pezzi <= 0) continue;
        sqlite3_bind_text(mov, 1, oggi.data(), static_cast<int>(oggi.size()), SQLITE_TRANSIENT);
        // With no purchase price the movement's Importo is 0 while its Costo, bound below, is
        // NULL.
        sqlite3_bind_int64(mov, 2, c[11].empty() ? 0 : grezzo(c[11]));
        intero(mov, 3, c[0]);
        testo(mov, 4, c[1]);
        importo(mov, 5, c[11]);
        // One row per piece: with 3 in pezzi the same bound values are inserted three times.
        for (long long i = 0; i < pezzi; ++i) db.passo(mov);
    }
    // Both statements are finalized before db is destroyed, so that its connection can close.
    sqlite3_finalize(ins);
    sqlite3_finalize(mov);
    db.esegui("COMMIT");
    return 0;
}

// Unlike the products import, this one keeps the IDs of the file and changes the stock of existing
// products, so the archive must already hold them.
int grezzoMovimenti(const QString& archivio, const QString& file) {
    Db db(archivio);
    Righe righe(file);
    std::vector<std::string> c;
    righe.prossima(c);
    db.esegui("BEGIN IMMEDIATE");
    sqlite3_stmt* ins = db.prepara(
        "INSERT INTO Operazioni (ID, Data, Tipo, Importo, Codice, Modello, Costo) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* upd = db.prepara("UPDATE Prodotti SET pezzi = pezzi + ? WHERE codice = ?");
    while (righe.prossima(c)) {
        if (c.size() != 7) continue;
        intero(ins, 1, c[0]);
        const std::string d = iso(c[1]);
        sqlite3_bind_text(ins, 2, d.data(), static_cast<int>(d.size()), SQLITE_TRANSIENT);
        testo(ins, 3, c[2]);
        sqlite3_bind_int64(ins, 4, c[3].empty() ? 0 : grezzo(c[3]));
        intero(ins, 5, c[4]);
        testo(ins, 6, c[5]);
        importo(ins, 7, c[6]);
        db.passo(ins);
        // "Carico" adds one piece and any other type takes one away. With an empty code the
        // comparison is with NULL, which matches no row, so no stock changes.
        sqlite3_bind_int(upd, 1, c[2] == "Carico" ? 1 : -1);
        intero(upd, 2, c[4]);
        db.passo(upd);
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(upd);
    db.esegui("COMMIT");
    return 0;
}

// ---------------------------------------------------------------- cases

struct Esito {
    std::vector<double> ms, cpuMs;
    long piccoKb = 0;
};

// Takes its own copy to sort. With an even count it gives the upper of the two middle values: for
// 1, 2, 3, 4 it is 3. No values give 0.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void aggiungi(Esito& e, const Corsa& c) {
    e.ms.push_back(c.ms);
    e.cpuMs.push_back(c.cpuMs);
    // Times are kept for the median, whereas memory is the highest peak of all the runs.
    e.piccoKb = std::max(e.piccoKb, c.piccoKb);
}

// The three load averages, or an empty text where /proc/loadavg cannot be read.
QString carico() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll().trimmed().split(' ').mid(0, 3).join(' '));
}

// What an import left: the records and stock, so that both sides are seen to do the same.
QString stato(const QString& archivio) {
    Db db(archivio);
    // total() gives 0 on an empty table, where sum() would give NULL.
    return QStringLiteral("%1 prodotti, %2 pezzi, %3 movimenti")
        .arg(db.uno("SELECT count(*) FROM Prodotti"))
        .arg(db.uno("SELECT total(pezzi) FROM Prodotti"))
        .arg(db.uno("SELECT count(*) FROM Operazioni"));
}

void copia(const QString& da, const QString& a) {
    // QFile::copy() does not overwrite, so the previous copy has to go first.
    QFile::remove(a);
    if (!QFile::copy(da, a)) esci(QStringLiteral("impossibile copiare %1").arg(da));
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // The benchmark starts itself again in this form for the raw imports, so that they too are
    // processes of their own. It must come before the option loop, which would reject `--grezzo`.
    if (a.size() == 5 && a.at(1) == QStringLiteral("--grezzo"))
        return a.at(2) == QStringLiteral("prodotti") ? grezzoProdotti(a.at(3), a.at(4))
                                                     : grezzoMovimenti(a.at(3), a.at(4));
    int ripetizioni = 5;
    QString solo, dati = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("../src/calzoria-dati"));
    for (int i = 1; i < a.size(); ++i) {
        // An option given last, without its value, falls through to the usage message. A
        // repetition count that is not a number reads as 0 and is raised to 1.
        const bool valore = i + 1 < a.size();
        if (a.at(i) == QStringLiteral("--cartella") && valore)
            qputenv("CALZORIA_DIR", QFile::encodeName(a.at(++i)));
        else if (a.at(i) == QStringLiteral("--ripetizioni") && valore)
            ripetizioni = std::max(1, a.at(++i).toInt());
        else if (a.at(i) == QStringLiteral("--solo") && valore)
            solo = a.at(++i);
        else if (a.at(i) == QStringLiteral("--dati") && valore)
            dati = a.at(++i);
        else
            esci(QStringLiteral(
                "uso: bench_scambio [--cartella DIR] [--ripetizioni R] [--solo CASO] "
                "[--dati PROGRAMMA]"));
    }
    // Called after the loop, when `--cartella` has already been put in the environment, which the
    // child processes inherit too.
    const QString origine = cartellaProgramma();
    const QString archivio = origine + QStringLiteral("/Archivio.mdb");
    if (!QFile::exists(archivio))
        esci(QStringLiteral("manca %1: prepararlo con bench_genera").arg(archivio));
    const QString questo = QCoreApplication::applicationFilePath();

    QTemporaryDir lavoro(QDir::tempPath() + QStringLiteral("/bench_scambio-XXXXXX"));
    const auto in = [&](const QString& nome) { return lavoro.filePath(nome); };
    const QString prodotti = in(QStringLiteral("prodotti.csv")),
                  movimenti = in(QStringLiteral("movimenti.csv"));
    // Two runs whose figures are discarded: they write the files that the import cases read.
    corri({dati, QStringLiteral("esporta"), origine, QStringLiteral("prodotti"), prodotti});
    corri({dati, QStringLiteral("esporta"), origine, QStringLiteral("movimenti"), movimenti});

    // An archive without products or movements, and one with the products and no stock or
    // movements: the shop's own file, emptied through the engine.
    QDir().mkpath(in(QStringLiteral("vuoto")));
    QDir().mkpath(in(QStringLiteral("senzamovimenti")));
    const QString vuoto = in(QStringLiteral("vuoto/Archivio.mdb")),
                  senzaMovimenti = in(QStringLiteral("senzamovimenti/Archivio.mdb"));
    copia(archivio, vuoto);
    copia(archivio, senzaMovimenti);
    {
        // Clearing sqlite_sequence makes automatic numbering start again from 1, and VACUUM gives
        // back the pages the deleted rows held. The block closes both connections before these
        // files serve as models to copy.
        Db v(vuoto);
        v.esegui(
            "DELETE FROM Operazioni; DELETE FROM Prodotti; DELETE FROM sqlite_sequence "
            "WHERE name IN ('Prodotti', 'Operazioni'); VACUUM");
        Db s(senzaMovimenti);
        s.esegui(
            "DELETE FROM Operazioni; UPDATE Prodotti SET pezzi = 0; DELETE FROM "
            "sqlite_sequence WHERE name = 'Operazioni'; VACUUM");
    }
    const QString prova = in(QStringLiteral("prova"));
    QDir().mkpath(prova);

    struct Caso {
        const char* nome;
        std::function<Corsa()> nostro, grezzo;
        const char* controllo = nullptr;  // folder whose state both sides must leave alike
    };
    // Builds the two sides of an export. The returned functions capture by copy because they run
    // long after the local names and the query text are gone.
    const auto esportazione = [&](const char* elenco, const char* colonne, const char* tabella,
                                  const char* chiave) {
        const QString nostro = in(QStringLiteral("nostro.csv")),
                      grezzo = in(QStringLiteral("grezzo.csv"));
        const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                .arg(QString::fromLatin1(colonne), QString::fromLatin1(tabella),
                                     QString::fromLatin1(chiave));
        return std::pair<std::function<Corsa()>, std::function<Corsa()>>{
            [=] {
                return corri({dati, QStringLiteral("esporta"), origine, QString::fromLatin1(elenco),
                              nostro});
            },
            [=] {
                const QString temporaneo = grezzo + QStringLiteral(".tmp");
                return corri({QStringLiteral("sqlite3"), QStringLiteral("-csv"), archivio, sql},
                             temporaneo, [=] { sincronizzaERinomina(temporaneo, grezzo); });
            }};
    };
    // Both sides write to the same path, one after the other. Each run first restores it from
    // modello, outside corri() and so outside the measured time; without this the second run would
    // find the rows of the first.
    const auto importazione = [&](const char* elenco, const QString& modello, const QString& file) {
        const QString cartella = in(QStringLiteral("importa"));
        QDir().mkpath(cartella);
        const QString destinazione = cartella + QStringLiteral("/Archivio.mdb");
        return std::pair<std::function<Corsa()>, std::function<Corsa()>>{
            [=] {
                copia(modello, destinazione);
                return corri(
                    {dati, QStringLiteral("importa"), cartella, QString::fromLatin1(elenco), file});
            },
            [=] {
                copia(modello, destinazione);
                return corri({questo, QStringLiteral("--grezzo"), QString::fromLatin1(elenco),
                              destinazione, file});
            }};
    };
    std::vector<Caso> casi;
    {
        auto [n, g] = esportazione("prodotti", kColonneProdotti, "Prodotti", "codice");
        casi.push_back({"esporta prodotti", n, g});
    }
    {
        auto [n, g] = esportazione("movimenti", kColonneMovimenti, "Operazioni", "ID");
        casi.push_back({"esporta movimenti", n, g});
    }
    for (const char* elenco : {"prodotti", "movimenti"}) {
        const QString file = in(QStringLiteral("%1.xlsx").arg(QString::fromLatin1(elenco)));
        // Comparing with a QByteArray compares the characters; two plain pointers would compare
        // addresses.
        casi.push_back({elenco == QByteArray("prodotti") ? "xlsx prodotti" : "xlsx movimenti",
                        [=] {
                            return corri({dati, QStringLiteral("esporta"), origine,
                                          QString::fromLatin1(elenco), file});
                        },
                        {}});
    }
    {
        auto [n, g] = importazione("prodotti", vuoto, prodotti);
        casi.push_back({"importa prodotti", n, g, "importa"});
    }
    {
        auto [n, g] = importazione("movimenti", senzaMovimenti, movimenti);
        casi.push_back({"importa movimenti", n, g, "importa"});
    }
    // Here both sides are the program itself, on the original folder and not on a copy: the ratio
    // is that of the trial to the real import.
    casi.push_back({"prova / importa invariati",
                    [=] {
                        return corri({dati, QStringLiteral("importa"), origine,
                                      QStringLiteral("prodotti"), prodotti,
                                      QStringLiteral("--prova")});
                    },
                    [=] {
                        return corri({dati, QStringLiteral("importa"), origine,
                                      QStringLiteral("prodotti"), prodotti});
                    }});

    {
        // The block closes this connection before the timed runs begin.
        Db d(archivio);
        std::printf("%s: %lld prodotti, %lld movimenti; %d giri alternati, mediana\n",
                    qPrintable(origine), d.uno("SELECT count(*) FROM Prodotti"),
                    d.uno("SELECT count(*) FROM Operazioni"), ripetizioni);
    }
    std::printf("carico all'inizio: %s\n\n", qPrintable(carico()));
    std::printf("%-26s %10s %10s %7s %10s %10s %7s %9s %9s\n", "caso", "nostro ms", "grezzo ms",
                "/grezzo", "nostro CPU", "grezzo CPU", "/grezzo", "nostro MB", "grezzo MB");
    for (const Caso& caso : casi) {
        if (!solo.isEmpty() && solo != QString::fromUtf8(caso.nome)) continue;
        Esito nostro, grezzo;
        QString statoNostro, statoGrezzo;
        for (int giro = 0; giro < ripetizioni; ++giro) {
            // Even rounds start with the program, odd ones with the raw side. In round 1
            // primaNostro is false, so lato 0 gives the raw side and lato 1 the program. Without a
            // raw side it stays true, and lato 1 is skipped.
            const bool primaNostro = giro % 2 == 0 || !caso.grezzo;
            for (int lato = 0; lato < 2; ++lato) {
                const bool ilNostro = (lato == 0) == primaNostro;
                if (!ilNostro && !caso.grezzo) continue;
                aggiungi(ilNostro ? nostro : grezzo, ilNostro ? caso.nostro() : caso.grezzo());
                // Read after each run, outside its time, and before the other side replaces the
                // archive. The texts end up holding the state of the last round.
                if (caso.controllo)
                    (ilNostro ? statoNostro : statoGrezzo) = stato(
                        in(QString::fromLatin1(caso.controllo)) + QStringLiteral("/Archivio.mdb"));
            }
        }
        const double n = mediana(nostro.ms), g = mediana(grezzo.ms);
        const double nc = mediana(nostro.cpuMs), gc = mediana(grezzo.cpuMs);
        // The ratios are the program's median over the raw one, so above 1 the program is slower.
        // Without a raw side, empty texts fill its columns and keep the table aligned.
        if (caso.grezzo)
            std::printf("%-26s %10.0f %10.0f %7.2f %10.0f %10.0f %7.2f %9.1f %9.1f\n", caso.nome, n,
                        g, n / g, nc, gc, nc / gc, nostro.piccoKb / 1024.0,
                        grezzo.piccoKb / 1024.0);
        else
            std::printf("%-26s %10.0f %10s %7s %10.0f %10s %7s %9.1f %9s\n", caso.nome, n, "", "",
                        nc, "", "", nostro.piccoKb / 1024.0, "");
        // Cases without a folder to check leave both texts empty, hence equal, and print neither
        // line.
        if (statoNostro != statoGrezzo)
            std::printf("  (attenzione: il nostro lascia %s, il grezzo %s)\n",
                        qPrintable(statoNostro), qPrintable(statoGrezzo));
        else if (caso.controllo)
            std::printf("  entrambi lasciano %s\n", qPrintable(statoNostro));
        // Shows each row as soon as its case ends, even when the output goes to a pipe or a file.
        std::fflush(stdout);
    }
    std::printf("\ncarico alla fine: %s\n", qPrintable(carico()));
    std::printf(
        "prova / importa invariati: \"nostro\" e' --prova, \"grezzo\" l'importazione vera\n");
    return 0;
}
