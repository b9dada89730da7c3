// Fills a program folder with a shop's worth of data for the benchmarks: suppliers,
// products, years of movements and photos. The two files are made by the program's own
// first use, then filled straight through the engine in one transaction each.
//
//   bench_genera [--cartella DIR] [--prodotti N] [--movimenti M] [--fornitori F]
//                [--foto K] [--stesso-giorno G] [--seme S] [--sovrascrivi]
//
// --stesso-giorno G: the last G of the movements all on the newest day, the first a
// newest-first log shows.
#include <sqlite3.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cstdio>
#include <random>
#include <vector>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/Minuscole.h"
#include "data/Schema.h"

namespace {

// Since std::exit skips the destructors of main's locals, a failure halfway never commits the open
// transaction. The files stay in the folder, so the next run needs --sovrascrivi.
[[noreturn]] void esci(const QString& messaggio) {
    std::fprintf(stderr, "bench_genera: %s\n", qPrintable(messaggio));
    std::exit(1);
}

// One connection to one of the two files. Failures inside its methods end the program through
// esci, so callers check no result. A statement from prepara belongs to the caller and must be
// finalized before the Db goes, because sqlite3_close refuses a connection that still has
// statements.
class Db {
public:
    // Opened without SQLITE_OPEN_CREATE: the file must already exist, so Schema::CreaArchivi has
    // to run first.
    explicit Db(const QString& percorso) {
        if (sqlite3_open_v2(QFile::encodeName(percorso).constData(), &db_, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            esci(QStringLiteral("impossibile aprire %1").arg(percorso));
        // The text fields are declared with the program's collation.
        if (registraMinuscole(db_) != SQLITE_OK) esci(QStringLiteral("minuscole non registrata"));
        // Only while filling: the files go back to the program's own settings when closed.
        esegui("PRAGMA journal_mode=MEMORY");
        // SQLite no longer waits for the disk at each commit. A power cut could damage the file,
        // but it can be generated again.
        esegui("PRAGMA synchronous=OFF");
        // A negative size is in KiB, not pages: about 64 MB of cache.
        esegui("PRAGMA cache_size=-64000");
    }
    ~Db() { sqlite3_close(db_); }
    void esegui(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK)
            esci(QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(err)));
    }
    // The temporary byte array lives until the call returns, so the pointer stays valid
    // throughout.
    void esegui(const QString& sql) { esegui(sql.toUtf8().constData()); }
    sqlite3_stmt* prepara(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            esci(QStringLiteral("%1: %2").arg(QString::fromUtf8(sql),
                                              QString::fromUtf8(sqlite3_errmsg(db_))));
        return s;
    }
    // For statements that return no rows: SQLITE_ROW would count as a failure too. The reset makes
    // the statement ready for the next row but keeps its bound values, so a parameter not bound
    // again repeats the previous row's value.
    void passo(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE)
            esci(QStringLiteral("scrittura: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
        sqlite3_reset(s);
    }
    sqlite3* db_ = nullptr;
};

// Parameters count from 1. SQLITE_TRANSIENT has SQLite copy the bytes before returning, which
// callers rely on when they pass temporaries.
void testo(sqlite3_stmt* s, int n, const QByteArray& t) {
    sqlite3_bind_text(s, n, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// Collects the first column of every row. The text pointer lasts only until the next step, so each
// value is copied into a QString at once.
QStringList elenco(Db& db, const char* sql) {
    QStringList valori;
    sqlite3_stmt* s = db.prepara(sql);
    while (sqlite3_step(s) == SQLITE_ROW)
        valori << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return valori;
}

// What the movements need to know of a product, kept in memory to spare a query per movement.
// pezzi is the running stock, written to the table only after the last movement.
struct Prodotto {
    QByteArray descrizione;
    // Amounts are whole ten-thousandths of a euro: 99000 is 9.90 euro.
    qint64 prezzo;
    qint64 acquisto;
    int pezzi = 0;
};

}  // namespace

// The order of the phases matters: products draw on the lists and the number of suppliers,
// movements on the products' prices and descriptions, and the stock is known only once all
// movements are written.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString cartella = qEnvironmentVariable("CALZORIA_DIR");
    // -1 marks the number of photos as not given; it becomes a tenth of the products below.
    qint64 nProdotti = 100000, nMovimenti = 2000000, nFornitori = 300, nFoto = -1, nGiorno = 0;
    quint64 seme = 20261215;
    bool sovrascrivi = false;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        // Takes the value after the current option and moves i onto it, so the loop's own
        // increment reaches the next option. A missing value leaves ok false and is refused like a
        // negative or malformed one.
        const auto numero = [&] {
            bool ok = false;
            const qint64 n = i + 1 < a.size() ? a.at(++i).toLongLong(&ok) : -1;
            if (!ok || n < 0) esci(QStringLiteral("%1 vuole un numero").arg(a.at(i - 1)));
            return n;
        };
        if (a.at(i) == QStringLiteral("--cartella") && i + 1 < a.size())
            cartella = a.at(++i);
        else if (a.at(i) == QStringLiteral("--prodotti"))
            nProdotti = numero();
        else if (a.at(i) == QStringLiteral("--movimenti"))
            nMovimenti = numero();
        else if (a.at(i) == QStringLiteral("--fornitori"))
            nFornitori = numero();
        else if (a.at(i) == QStringLiteral("--foto"))
            nFoto = numero();
        else if (a.at(i) == QStringLiteral("--stesso-giorno"))
            nGiorno = numero();
        else if (a.at(i) == QStringLiteral("--seme"))
            seme = static_cast<quint64>(numero());
        else if (a.at(i) == QStringLiteral("--sovrascrivi"))
            sovrascrivi = true;
        else
            esci(
                QStringLiteral("uso: bench_genera [--cartella DIR] [--prodotti N] [--movimenti M] "
                               "[--fornitori F] [--foto K] [--stesso-giorno G] [--seme S] "
                               "[--sovrascrivi]"));
    }
    if (cartella.isEmpty()) esci(QStringLiteral("indicare --cartella o CALZORIA_DIR"));
    // Each movement draws a product code from 1 to nProdotti, a range that is empty with no
    // products.
    if (nProdotti == 0 && nMovimenti > 0) esci(QStringLiteral("movimenti senza prodotti"));
    if (nFoto < 0) nFoto = nProdotti / 10;
    // Keeps the count of movements spread over the years from going below zero.
    nGiorno = std::min(nGiorno, nMovimenti);
    nFoto = std::min(nFoto, nProdotti);
    cartella = QDir(cartella).absolutePath();
    // Set before the calls to fileProgramma and Schema::CreaArchivi, neither of which is passed
    // the folder.
    qputenv("CALZORIA_DIR", QFile::encodeName(cartella));
    QDir().mkpath(cartella);

    for (const QString& nome : {Archivio(), FotoArchivio()}) {
        if (!QFile::exists(fileProgramma(nome))) continue;
        if (!sovrascrivi)
            esci(QStringLiteral("%1 esiste già (usare --sovrascrivi)").arg(fileProgramma(nome)));
        QFile::remove(fileProgramma(nome));
    }
    QElapsedTimer tempo;
    tempo.start();
    try {
        Schema::CreaArchivi();
    } catch (const Errore& e) {
        esci(e.descrizione());
    }

    std::mt19937_64 caso(seme);
    // Both ends are included, and da must not exceed fino. All draws share one generator, so
    // adding or moving a call changes every value drawn after it, even with the same seed.
    const auto tra = [&](qint64 da, qint64 fino) {
        return std::uniform_int_distribution<qint64>(da, fino)(caso);
    };

    Db db(fileProgramma(Archivio()));
    // One transaction up to the COMMIT below: committing each of the millions of rows by itself
    // would be far slower.
    db.esegui("BEGIN");
    // A few brands beside the starter lists.
    {
        sqlite3_stmt* s = db.prepara("INSERT INTO MAR (Marchio) VALUES (?)");
        for (int i = 1; i <= 40; ++i) {
            testo(s, 1, QStringLiteral("Marca %1").arg(i).toUtf8());
            db.passo(s);
        }
        sqlite3_finalize(s);
    }
    // Read after the brands are added, so that marche includes them: a connection sees its own
    // uncommitted rows.
    const QStringList categorie = elenco(db, "SELECT Categoria FROM CAT");
    const QStringList destinazioni = elenco(db, "SELECT Destinazione FROM DES");
    const QStringList marche = elenco(db, "SELECT Marchio FROM MAR");
    const QStringList colori = elenco(db, "SELECT Colore FROM COL");
    const QStringList stagioni = elenco(db, "SELECT Stagione FROM Stagione");
    // The list must not be empty, or the range would run from 0 to -1.
    const auto uno = [&](const QStringList& l) {
        return l.at(static_cast<int>(tra(0, l.size() - 1)));
    };

    {
        sqlite3_stmt* s = db.prepara(
            "INSERT INTO Incaricati (Cognome, Nome, Indirizzo, Citta, CAP, Provincia, Telefono, "
            "IVAFiscale, Sconto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (qint64 i = 1; i <= nFornitori; ++i) {
            testo(s, 1,
                  QStringLiteral("Fornitore %1 Srl").arg(i, 4, 10, QLatin1Char('0')).toUtf8());
            testo(s, 2, QStringLiteral("0%1").arg(tra(100000000, 999999999)).toUtf8());
            testo(s, 3, QStringLiteral("Via Roma %1").arg(tra(1, 200)).toUtf8());
            testo(s, 4, QByteArrayLiteral("Milano"));
            testo(s, 5, QByteArrayLiteral("20100"));
            testo(s, 6, QByteArrayLiteral("MI"));
            testo(s, 7, QStringLiteral("02 %1").arg(tra(1000000, 9999999)).toUtf8());
            testo(s, 8, QStringLiteral("%1").arg(tra(10000000000LL, 99999999999LL)).toUtf8());
            testo(s, 9, QStringLiteral("%1").arg(tra(0, 30)).toUtf8());
            db.passo(s);
        }
        sqlite3_finalize(s);
    }

    // Products: codes 1..N in order. "art. <code>" in the description gives the find
    // benchmark a word that picks out one product. They come in models of 4 to 7 sizes in a
    // row, one colour each, as a shop receives them: the same supplier, article code, brand,
    // season, year and price, the sizes a run of letters or of numbers.
    const QStringList lettere = {QStringLiteral("XS"), QStringLiteral("S"),  QStringLiteral("M"),
                                 QStringLiteral("L"),  QStringLiteral("XL"), QStringLiteral("XXL"),
                                 QStringLiteral("3XL")};
    // Index i holds the product with code i + 1.
    std::vector<Prodotto> prodotti(static_cast<size_t>(nProdotti));
    {
        // The code is left to the engine, and pezzi is a fixed 0 without a parameter, so from
        // prezzo on the parameter numbers are one behind the columns: prezzo is the 11th column
        // but parameter 10.
        sqlite3_stmt* s = db.prepara(
            "INSERT INTO Prodotti (categoria, prodotto, destinazione, marca, colore, stagione, "
            "annomagazzino, fornitore, numerodimarticolo, pezzi, prezzo, prezzoacquisto, "
            "codiceprodfornitore, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)");
        QString categoria, marca, colore, destinazione, stagione, articolo;
        QByteArray anno;
        qint64 fornitore = 0, prezzo = 0, acquisto = 0, restano = 0, primaTaglia = 0, modelli = 0;
        bool aLettere = false;
        for (qint64 i = 0; i < nProdotti; ++i) {
            // restano counts the sizes still to write of the current model; at zero a new model is
            // drawn, and its values hold for the whole run.
            if (restano == 0) {
                restano = tra(4, 7);
                ++modelli;
                categoria = uno(categorie);
                marca = uno(marche);
                colore = uno(colori);
                destinazione = uno(destinazioni);
                stagione = uno(stagioni);
                anno = QByteArray::number(tra(2015, 2026));
                fornitore = nFornitori > 0 ? tra(1, nFornitori) : 0;
                // The running model number keeps article codes distinct even when two models draw
                // the same first number.
                articolo = QStringLiteral("F%1-%2").arg(tra(1, 9999)).arg(modelli);
                prezzo = tra(99, 2990) * 1000;  // 9.90 to 299.00 euro
                // 35 to 60 percent of the price, cut down to a whole cent by the last division and
                // multiplication: 99000 at 37 percent gives 36630, then 36600, or 3.66 euro.
                acquisto = prezzo * tra(35, 60) / 100 / 100 * 100;
                aLettere = tra(0, 1) == 0;
                restano = std::min<qint64>(restano, aLettere ? lettere.size() : 10);
                // The start leaves room for the whole run. With 5 sizes, letters start at index 0
                // to 2 and end at 6 at most; numbers start at 35 to 40 and end at 44 at most.
                primaTaglia = aLettere ? tra(0, lettere.size() - restano) : tra(35, 45 - restano);
            }
            // An index into lettere, or the numeric size itself.
            const qint64 n = primaTaglia++;
            --restano;
            const QString taglia = aLettere ? lettere.at(static_cast<int>(n)) : QString::number(n);
            Prodotto& p = prodotti[static_cast<size_t>(i)];
            p.descrizione = QStringLiteral("%1 %2 %3 %4 art. %5")
                                .arg(categoria, marca, colore, taglia)
                                .arg(i + 1)
                                .toUtf8();
            p.prezzo = prezzo;
            p.acquisto = acquisto;
            testo(s, 1, categoria.toUtf8());
            testo(s, 2, p.descrizione);
            testo(s, 3, destinazione.toUtf8());
            testo(s, 4, marca.toUtf8());
            testo(s, 5, colore.toUtf8());
            testo(s, 6, stagione.toUtf8());
            testo(s, 7, anno);
            sqlite3_bind_int64(s, 8, fornitore);
            testo(s, 9, taglia.toUtf8());
            sqlite3_bind_int64(s, 10, p.prezzo);
            sqlite3_bind_int64(s, 11, p.acquisto);
            testo(s, 12, articolo.toUtf8());
            // One product in ten gets a note. The others need an explicit NULL, or they would
            // repeat the last note bound.
            if (tra(0, 9) == 0)
                testo(s, 13, QByteArrayLiteral("Riassortimento chiesto al fornitore.\nVetrina."));
            else
                sqlite3_bind_null(s, 13);
            db.passo(s);
        }
        sqlite3_finalize(s);
    }

    // Movements, oldest first over eight years, so that the counter follows the date. The
    // indexes are built once at the end, which is much faster than keeping them up to date.
    QStringList indici;
    // The statements come from the program's own schema, so the indexes rebuilt later are the same
    // as those dropped here.
    for (const QString& sql : Schema::istruzioniCreazione(Archivio()))
        if (sql.startsWith(QStringLiteral("CREATE INDEX Operazioni"))) indici << sql;
    // The third word of "CREATE INDEX <name> ..." is the index's name.
    for (const QString& sql : indici)
        db.esegui(QStringLiteral("DROP INDEX ") + sql.section(QLatin1Char(' '), 2, 2));
    {
        const QDate oggi = Orologio::oggi();
        const QDate inizio = oggi.addYears(-8);
        // The added one counts today, so day numbers run from 0 to giorni - 1.
        const qint64 giorni = inizio.daysTo(oggi) + 1;
        sqlite3_stmt* s = db.prepara(
            "INSERT INTO Operazioni (Data, Tipo, Importo, Codice, Modello, Costo) VALUES (?, ?, ?, "
            "?, ?, ?)");
        const QByteArray carico("Carico"), scarico("Scarico");
        QByteArray data;
        qint64 giornoCorrente = -1;
        for (qint64 i = 0; i < nMovimenti; ++i) {
            const qint64 sparsi = nMovimenti - nGiorno;
            // Multiplying before dividing spreads the movements evenly: with 2000000 over 2923
            // days, i = 1000 falls on day 1 and the last on day 2922. When every movement is on
            // the newest day, sparsi is 0 but the division is never reached.
            const qint64 giorno = i < sparsi ? i * giorni / sparsi : giorni - 1;
            // Days never go backwards, so the date is formatted once per day rather than once per
            // movement.
            if (giorno != giornoCorrente) {
                giornoCorrente = giorno;
                data = inizio.addDays(giorno).toString(Qt::ISODate).toUtf8();
            }
            const qint64 codice = tra(1, nProdotti);
            // Stock starts at zero, so a product's first movement is always a loading.
            Prodotto& p = prodotti[static_cast<size_t>(codice - 1)];
            // Sales about as often as loadings, never below zero pieces.
            const bool vendita = p.pezzi > 0 && tra(0, 99) < 47;
            qint64 importo = 0;
            if (vendita) {
                // One sale in four draws a discount of 0 to 10 whole euro. On a price of 99000 the
                // largest gives -1000, which the bind below raises to 0.
                importo = p.prezzo - (tra(0, 3) == 0 ? tra(0, 10) * 10000 : 0);
                --p.pezzi;
            } else {
                importo = tra(0, 1) ? p.acquisto : 0;  // card or scanner loading
                ++p.pezzi;
            }
            testo(s, 1, data);
            testo(s, 2, vendita ? scarico : carico);
            sqlite3_bind_int64(s, 3, std::max<qint64>(importo, 0));
            sqlite3_bind_int64(s, 4, codice);
            testo(s, 5, p.descrizione);
            sqlite3_bind_int64(s, 6, p.acquisto);  // what the piece cost, as the program records it
            db.passo(s);
        }
        sqlite3_finalize(s);
    }
    // Rebuilt before the COMMIT, so the file is never committed without them.
    for (const QString& sql : indici) db.esegui(sql);
    {
        sqlite3_stmt* s = db.prepara("UPDATE Prodotti SET pezzi = ? WHERE codice = ?");
        for (qint64 i = 0; i < nProdotti; ++i) {
            // The insert already wrote 0 for these.
            if (prodotti[static_cast<size_t>(i)].pezzi == 0) continue;
            sqlite3_bind_int64(s, 1, prodotti[static_cast<size_t>(i)].pezzi);
            sqlite3_bind_int64(s, 2, i + 1);
            db.passo(s);
        }
        sqlite3_finalize(s);
    }
    db.esegui("COMMIT");
    // Gathers the statistics SQLite's planner uses to choose among indexes, so it runs once the
    // data and indexes are complete.
    db.esegui("ANALYZE");

    // Photos: a few small pictures, shared by the products that have one.
    Db foto(fileProgramma(FotoArchivio()));
    foto.esegui("BEGIN");
    {
        std::vector<QByteArray> immagini;
        for (int v = 0; v < 16; ++v) {
            QImage img(120, 90, QImage::Format_RGB32);
            // Each picture is a colour gradient shifted by v, with 0 to 5 of random noise on red
            // and blue; the remainder keeps each channel below 256. At x = 10 and v = 2, red is
            // 150 to 155.
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    img.setPixel(
                        x, y,
                        qRgb((x * 7 + v * 40 + int(caso() % 6)) % 256, (y * 5 + v * 15) % 256,
                             (x + y + v * 9 + int(caso() % 6)) % 256));
            QByteArray png;
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            img.save(&b, "PNG");
            immagini.push_back(png);
        }
        sqlite3_stmt* s = foto.prepara("INSERT INTO Foto (ID, foto) VALUES (?, ?)");
        for (qint64 i = 0; i < nFoto; ++i) {
            // Spreads the photos evenly over the codes: 10000 photos for 100000 products go to 1,
            // 11, 21 and so on to 99991. No code comes twice, because nFoto never exceeds
            // nProdotti.
            const qint64 codice = nFoto == nProdotti ? i + 1 : 1 + i * nProdotti / nFoto;
            // The divisor must match the number of pictures made above.
            const QByteArray& png = immagini[static_cast<size_t>(codice % 16)];
            sqlite3_bind_int64(s, 1, codice);
            // SQLITE_STATIC makes no copy: the bytes must stay in place until the step is done.
            // They do, since immagini no longer grows and outlives the statement.
            sqlite3_bind_blob(s, 2, png.constData(), static_cast<int>(png.size()), SQLITE_STATIC);
            foto.passo(s);
        }
        sqlite3_finalize(s);
    }
    foto.esegui("COMMIT");

    // The counts are those actually used, after the default and the limits were applied.
    std::printf("%s: %lld prodotti, %lld movimenti, %lld fornitori, %lld foto in %.1f s\n",
                qPrintable(cartella), static_cast<long long>(nProdotti),
                static_cast<long long>(nMovimenti), static_cast<long long>(nFornitori),
                static_cast<long long>(nFoto), tempo.elapsed() / 1000.0);
    return 0;
}
