#include "data/FileArchivio.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <filesystem>
#include <limits>
#include <memory>

#include "core/FileDisco.h"
#include "data/Connessione.h"
#include "data/Minuscole.h"
#include "data/Motore.h"
#include "data/Schema.h"

namespace FileArchivio {

namespace {

using Istruzione = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Istruzione prepara(sqlite3* db, const QString& sql) {
    sqlite3_stmt* s = nullptr;
    const QByteArray testo = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(db, testo.constData(), static_cast<int>(testo.size()), &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        throw Motore::errore(db, rc);
    }
    return Istruzione(s, &sqlite3_finalize);
}

void esegui(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw Motore::errore(db, rc);
}

QString virgolette(const QString& nome) {
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

QString nome(const QString& percorso) {
    return QFileInfo(percorso).fileName();
}

void sincronizzaCartella(const QString& percorso) {
    sincronizza(QFileInfo(percorso).absolutePath(), true);
}

void rimuovi(const QString& percorso) {
    QFile::remove(percorso);
    QFile::remove(percorso + QStringLiteral("-journal"));
}

// Lets events run and shows the share done, at once and then at most ten times a second.
class Passo {
public:
    explicit Passo(const Avanzamento& avanza) : avanza_(avanza) {}
    bool pronto() {
        if (!avanza_ || (tempo_.isValid() && tempo_.elapsed() < 100)) return false;
        tempo_.start();
        return true;
    }
    // false: the user asked to stop.
    bool mostra(int percento) { return avanza_(std::clamp(percento, -1, 100)); }
    bool operator()(int percento) { return !pronto() || mostra(percento); }

private:
    const Avanzamento& avanza_;
    QElapsedTimer tempo_;
};

Errore annullata() {
    return Errore(kAnnullata, QStringLiteral("Operazione annullata"));
}

// While one long statement runs, the engine calls back now and then; a stop asked for
// interrupts the statement.
struct Sorveglianza {
    Passo passo;
    std::function<int()> percento;
    bool fermata = false;
};

int richiamo(void* dati) {
    auto* s = static_cast<Sorveglianza*>(dati);
    if (s->passo.pronto() && !s->passo.mostra(s->percento ? s->percento() : -1)) s->fermata = true;
    return s->fermata ? 1 : 0;
}

class ConSorveglianza {
public:
    ConSorveglianza(sqlite3* db, Sorveglianza* s) : db_(db) {
        sqlite3_progress_handler(db_, 20000, &richiamo, s);
    }
    ~ConSorveglianza() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }

private:
    sqlite3* db_;
};

qint64 numero(sqlite3* db, const char* sql) {
    Istruzione s = prepara(db, QString::fromUtf8(sql));
    return sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
}

}  // namespace

void sincronizza(const QString& percorso, bool cartella) {
    const int fd =
        ::open(QFile::encodeName(percorso).constData(), O_RDONLY | (cartella ? O_DIRECTORY : 0));
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0) ::close(fd);
        throw Errore(NumeroErrore::ErroreIO,
                     QStringLiteral("Impossibile completare la scrittura di '%1' sul disco")
                         .arg(QFileInfo(percorso).fileName()));
    }
    ::close(fd);
}

// ---------------------------------------------------------------- exclusive use

UsoEsclusivo::UsoEsclusivo(const QString& percorso, bool ancheDanneggiato)
    : percorso_(QDir::cleanPath(QFileInfo(percorso).absoluteFilePath())) {
    const Errore inUso(3000 + SQLITE_BUSY,
                       QStringLiteral("Impossibile usare il file '%1': è aperto da una finestra "
                                      "gestione dati o da un altro programma. Chiudere le "
                                      "finestre gestione dati e riprovare")
                           .arg(nome(percorso_)));
    // Read before anything opens it: the engine would take an empty or too short file for a
    // new database and a compacted copy of it would replace the file.
    verificaFormato(percorso_);
    // The new copy would be renamed over it: a read-only file is refused as a change is.
    if (solaLettura(percorso_))
        throw Errore(3000 + SQLITE_READONLY,
                     QStringLiteral("L'archivio %1 è in sola lettura").arg(nome(percorso_)));
    if (Connessione::aperteSu(percorso_) > 0) throw inUso;
    int rc = sqlite3_open_v2(QFile::encodeName(percorso_).constData(), &db_, SQLITE_OPEN_READWRITE,
                             nullptr);
    try {
        if (rc != SQLITE_OK) throw Motore::errore(db_, rc);
        rc = registraMinuscole(db_);
        if (rc != SQLITE_OK) throw Motore::errore(db_, rc);
        sqlite3_busy_timeout(db_, 500);
        // The lock taken is kept until the connection closes: nobody else reads or writes the
        // file meanwhile, and somebody already inside it makes this fail.
        esegui(db_, "PRAGMA locking_mode=EXCLUSIVE");
        rc = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_CORRUPT && ancheDanneggiato) {
            // A file cut short (its header counts more pages than it has) is refused whole
            // by the engine; for a repair, what is left of it is read all the same. Read
            // only: a write lock would make the engine correct the header, and the damaged
            // file is kept as it was. The lock kept is a reader's, enough to stop any change.
            sqlite3_close_v2(db_);
            db_ = nullptr;
            rc = sqlite3_open_v2(QFile::encodeName(percorso_).constData(), &db_,
                                 SQLITE_OPEN_READONLY, nullptr);
            if (rc != SQLITE_OK) throw Motore::errore(db_, rc);
            rc = registraMinuscole(db_);
            if (rc != SQLITE_OK) throw Motore::errore(db_, rc);
            sqlite3_busy_timeout(db_, 500);
            esegui(db_, "PRAGMA locking_mode=EXCLUSIVE");
            esegui(db_, "PRAGMA writable_schema=ON");
            rc = sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                              nullptr);
        }
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw inUso;
        if (rc != SQLITE_OK) throw Motore::errore(db_, rc);
        esegui(db_, "COMMIT");
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

UsoEsclusivo::~UsoEsclusivo() {
    sqlite3_close_v2(db_);
}

// ---------------------------------------------------------------- compaction

void compattaIn(const UsoEsclusivo& file, const QString& destinazione, const Avanzamento& avanza) {
    if (QFileInfo::exists(destinazione))
        throw Errore(NumeroErrore::FileEsistente,
                     QStringLiteral("Il file '%1' esiste già").arg(nome(destinazione)));
    sqlite3* db = file.db();
    const qint64 stima = std::max<qint64>(
        1, (numero(db, "PRAGMA page_count") - numero(db, "PRAGMA freelist_count")) *
               numero(db, "PRAGMA page_size"));
    Sorveglianza s{Passo(avanza), [&] {
                       return static_cast<int>(
                           std::min<qint64>(99, QFileInfo(destinazione).size() * 100 / stima));
                   }};
    int rc = SQLITE_OK;
    {
        Istruzione copia = prepara(db, QStringLiteral("VACUUM INTO ?"));
        const QByteArray percorso = QFile::encodeName(destinazione);
        sqlite3_bind_text(copia.get(), 1, percorso.constData(), static_cast<int>(percorso.size()),
                          SQLITE_TRANSIENT);
        ConSorveglianza sorvegliata(db, &s);
        rc = sqlite3_step(copia.get());
    }
    try {
        if (rc != SQLITE_DONE) throw s.fermata ? annullata() : Motore::errore(db, rc);
        // The engine does not wait for the copy to reach the disk.
        sincronizza(destinazione);
    } catch (...) {
        rimuovi(destinazione);  // made by this run, and incomplete
        throw;
    }
    if (avanza) avanza(100);
}

void sostituisci(const QString& nuovo, const QString& percorso) {
    sincronizza(nuovo);
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(nuovo).toStdString(),
                            QFile::encodeName(percorso).toStdString(), ec);
    if (ec)
        throw Errore(NumeroErrore::AccessoPercorso,
                     QStringLiteral("Impossibile sostituire '%1' con '%2': %3")
                         .arg(nome(percorso), nome(nuovo),
                              FileDisco::motivo(ec.value(), percorso, FileDisco::Uso::Scrittura)));
    sincronizzaCartella(percorso);
}

// ---------------------------------------------------------------- repair

QStringList controlla(const UsoEsclusivo& file, const Avanzamento& avanza) {
    sqlite3* db = file.db();
    Sorveglianza s{Passo(avanza), {}};
    ConSorveglianza sorvegliata(db, &s);
    QStringList problemi;
    sqlite3_stmt* grezza = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &grezza, nullptr);
    const Istruzione controllo(grezza, &sqlite3_finalize);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(grezza)) == SQLITE_ROW)
            problemi << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(grezza, 0)));
    }
    if (s.fermata) throw annullata();
    // A file so damaged that the check itself cannot run is damaged too.
    if (rc != SQLITE_DONE) problemi << QString::fromUtf8(sqlite3_errmsg(db));
    if (problemi == QStringList{QStringLiteral("ok")}) problemi.clear();
    return problemi;
}

namespace {

struct Copia {
    sqlite3* vecchio;
    sqlite3* nuovo;
    Ricostruzione esito;
};

// Copies the readable records of one table, in key order, skipping the unreadable parts.
// quota is told the share of the table done; false from it stops the copy.
void copiaTabella(Copia& c, const Tabella& t, const std::function<bool(double)>& quota) {
    // The fields the damaged file has, in the program's spelling.
    QStringList colonne;
    bool contatore = false;
    {
        QSet<QString> presenti;
        try {
            Istruzione info =
                prepara(c.vecchio, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
            const QByteArray n = t.nome.toUtf8();
            sqlite3_bind_text(info.get(), 1, n.constData(), static_cast<int>(n.size()),
                              SQLITE_TRANSIENT);
            while (sqlite3_step(info.get()) == SQLITE_ROW)
                presenti.insert(QString::fromUtf8(reinterpret_cast<const char*>(
                                                      sqlite3_column_text(info.get(), 0)))
                                    .toLower());
        } catch (const Errore&) {
        }
        for (const Campo& campo : t.campi) {
            if (!presenti.isEmpty() && !presenti.contains(campo.nome.toLower())) continue;
            colonne << virgolette(campo.nome);
            if (campo.tipo == TipoCampo::Contatore) contatore = true;
        }
    }
    if (colonne.isEmpty()) return;
    const QString elenco = colonne.join(QStringLiteral(", "));
    Istruzione leggi =
        prepara(c.vecchio, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ? "
                                          "ORDER BY rowid")
                               .arg(elenco, virgolette(t.nome)));
    // Tables without a counter keep their records' order too.
    QStringList posti;
    for (int i = 0; i < colonne.size() + (contatore ? 0 : 1); ++i) posti << QStringLiteral("?");
    Istruzione scrivi =
        prepara(c.nuovo, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(virgolette(t.nome),
                                  contatore ? elenco : QStringLiteral("rowid, ") + elenco,
                                  posti.join(QStringLiteral(", "))));
    const int primaColonna = contatore ? 1 : 0;
    const int n = static_cast<int>(colonne.size());

    qint64 massimo = 0;
    try {
        massimo = numero(c.vecchio, QStringLiteral("SELECT max(rowid) FROM %1")
                                        .arg(virgolette(t.nome))
                                        .toUtf8()
                                        .constData());
    } catch (const Errore&) {
    }

    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // 1: a record at or after da can be read; 0: none is left; -1: unreadable. A record
    // before da is no answer: only a damaged tree gives one.
    const auto parti = [&](qint64 da) {
        sqlite3_reset(leggi.get());
        sqlite3_bind_int64(leggi.get(), 1, da);
        const int rc = sqlite3_step(leggi.get());
        if (rc == SQLITE_DONE) return 0;
        return rc == SQLITE_ROW && sqlite3_column_int64(leggi.get(), 0) >= da ? 1 : -1;
    };
    const auto mostra = [&](qint64 chiave) {
        if (!quota(massimo > 0 ? double(std::max<qint64>(chiave, 0)) / massimo : 0.0))
            throw annullata();
    };

    // The keys read only ever go up. A key not above the last one read is a damaged part of
    // the table's tree sending the reading back over records already copied (or over
    // rubbish): reading starts again past the largest key seen, so that the copy ends.
    qint64 da = kMin;
    int letti = 0;
    for (;;) {
        mostra(da);
        int rc = parti(da);
        while (rc == 1) {
            const qint64 chiave = sqlite3_column_int64(leggi.get(), 0);
            if (chiave < da) {
                rc = -1;
                break;
            }
            for (int i = primaColonna; i <= n; ++i)
                sqlite3_bind_value(scrivi.get(), i + 1 - primaColonna,
                                   sqlite3_column_value(leggi.get(), i));
            // A record the new file does not accept is lost like an unreadable one.
            if (sqlite3_step(scrivi.get()) == SQLITE_DONE) ++c.esito.recordRecuperati;
            sqlite3_reset(scrivi.get());
            if (chiave == kMax) {
                rc = 0;
                break;
            }
            da = chiave + 1;
            if (++letti % 256 == 0) mostra(chiave);
            const int passo = sqlite3_step(leggi.get());
            rc = passo == SQLITE_ROW ? 1 : passo == SQLITE_DONE ? 0 : -1;
        }
        if (rc == 0) break;

        ++c.esito.partiIllegibili;
        // Reading stopped before da: find the first start after it from which it works again
        // (doubling the jump, then halving it back), so that the records after the damage
        // are kept.
        qint64 no = da == kMin ? kMin : da - 1;
        qint64 si = kMax;
        bool trovato = false;
        for (qint64 salto = 1; no<kMax; salto = salto> kMax / 2 ? kMax : salto * 2) {
            const qint64 prova = no > kMax - salto ? kMax : no + salto;
            if (parti(prova) >= 0) {
                si = prova;
                trovato = true;
                break;
            }
            no = prova;
        }
        if (!trovato) break;  // nothing readable after the damage
        while (si - no > 1) {
            const qint64 mezzo = no + (si - no) / 2;
            if (parti(mezzo) >= 0)
                si = mezzo;
            else
                no = mezzo;
        }
        da = si;
    }
}

// How many records the damaged table holds: the largest count any of its b-trees still
// gives (an index is a second copy of the keys, often whole where the table is not); -1
// when none can be read.
qint64 conteggioAtteso(sqlite3* db, const Tabella& t) {
    QStringList modi{QString()};
    try {
        Istruzione indici =
            prepara(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                       "tbl_name = ? COLLATE NOCASE"));
        const QByteArray n = t.nome.toUtf8();
        sqlite3_bind_text(indici.get(), 1, n.constData(), static_cast<int>(n.size()),
                          SQLITE_TRANSIENT);
        while (sqlite3_step(indici.get()) == SQLITE_ROW)
            modi << QStringLiteral(" INDEXED BY ") +
                        virgolette(QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(indici.get(), 0))));
    } catch (const Errore&) {
    }
    qint64 massimo = -1;
    for (const QString& modo : std::as_const(modi)) {
        try {
            Istruzione conta = prepara(
                db, QStringLiteral("SELECT count(*) FROM %1%2").arg(virgolette(t.nome), modo));
            if (sqlite3_step(conta.get()) == SQLITE_ROW)
                massimo = std::max<qint64>(massimo, sqlite3_column_int64(conta.get(), 0));
        } catch (const Errore&) {
        }
    }
    return massimo;
}

}  // namespace

Ricostruzione ricostruisci(const UsoEsclusivo& danneggiato, const QString& destinazione,
                           const Avanzamento& avanza) {
    sqlite3* vecchio = danneggiato.db();
    QSet<QString> tabelle;
    QHash<QString, qint64> contatori;
    try {
        Istruzione elenco =
            prepara(vecchio, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        int rc;
        while ((rc = sqlite3_step(elenco.get())) == SQLITE_ROW)
            tabelle.insert(QString::fromUtf8(
                               reinterpret_cast<const char*>(sqlite3_column_text(elenco.get(), 0)))
                               .toLower());
        if (rc != SQLITE_DONE) throw Motore::errore(vecchio, rc);
    } catch (const Errore&) {
        throw Errore(3000 + SQLITE_CORRUPT,
                     QStringLiteral("L'archivio '%1' è danneggiato al punto che nessun dato può "
                                    "essere recuperato. Il file non è stato modificato: "
                                    "ripristinare una copia di sicurezza")
                         .arg(nome(danneggiato.percorso())));
    }
    // The counters never go back, even where the last records are lost.
    if (tabelle.contains(QStringLiteral("sqlite_sequence"))) {
        try {
            Istruzione seq =
                prepara(vecchio, QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
            while (sqlite3_step(seq.get()) == SQLITE_ROW)
                contatori.insert(QString::fromUtf8(reinterpret_cast<const char*>(
                                                       sqlite3_column_text(seq.get(), 0)))
                                     .toLower(),
                                 sqlite3_column_int64(seq.get(), 1));
        } catch (const Errore&) {
        }
    }

    Schema::CreaFile(Archivio(), destinazione, false);
    sqlite3* nuovo = nullptr;
    try {
        int rc = sqlite3_open_v2(QFile::encodeName(destinazione).constData(), &nuovo,
                                 SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) throw Motore::errore(nuovo, rc);
        rc = registraMinuscole(nuovo);
        if (rc != SQLITE_OK) throw Motore::errore(nuovo, rc);
        // Written in one go and made durable before it replaces anything.
        esegui(nuovo, "PRAGMA synchronous=OFF");
        esegui(nuovo, "BEGIN");

        QList<const Tabella*> daCopiare;
        for (const Tabella& t : Schema::tabelle())
            if (t.file == Archivio() && tabelle.contains(t.nome.toLower())) daCopiare << &t;
        Copia copia{vecchio, nuovo, {}};
        Passo passo(avanza);
        for (int i = 0; i < daCopiare.size(); ++i) {
            const Tabella& t = *daCopiare.at(i);
            const qint64 letti = copia.esito.recordRecuperati;
            const int illeggibili = copia.esito.partiIllegibili;
            copiaTabella(copia, t, [&](double q) {
                return passo(static_cast<int>(100.0 * (i + std::min(q, 1.0)) / daCopiare.size()));
            });
            const qint64 recuperati = copia.esito.recordRecuperati - letti;
            const qint64 attesi = conteggioAtteso(vecchio, t);
            qint64 persi = std::max<qint64>(0, attesi - recuperati);
            // Parts were unreadable, yet nothing in the file says how many records they held:
            // the counter, where the table has one, tells how many there were at most.
            if (persi == 0 && copia.esito.partiIllegibili > illeggibili) {
                persi = -1;
                qint64 alPiu = -1;
                const auto contatore = contatori.constFind(t.nome.toLower());
                if (contatore != contatori.cend() && *contatore > recuperati)
                    alPiu = *contatore - recuperati;
                copia.esito.perdite << Perdita{t.nome, -1, alPiu};
            } else if (persi != 0) {
                copia.esito.perdite << Perdita{t.nome, persi, -1};
            }
            if (!passo(100 * (i + 1) / static_cast<int>(daCopiare.size()))) throw annullata();
        }
        for (auto it = contatori.cbegin(); it != contatori.cend(); ++it) {
            const Tabella* t = Schema::tabella(it.key());
            if (!t || t->file != Archivio()) continue;
            Istruzione aggiorna = prepara(
                nuovo,
                QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"));
            const QByteArray n = t->nome.toUtf8();
            sqlite3_bind_int64(aggiorna.get(), 1, it.value());
            sqlite3_bind_text(aggiorna.get(), 2, n.constData(), static_cast<int>(n.size()),
                              SQLITE_TRANSIENT);
            if (sqlite3_step(aggiorna.get()) != SQLITE_DONE)
                throw Motore::errore(nuovo, SQLITE_ERROR);
            if (sqlite3_changes(nuovo) == 0) {
                Istruzione inserisci = prepara(
                    nuovo, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
                sqlite3_bind_text(inserisci.get(), 1, n.constData(), static_cast<int>(n.size()),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_int64(inserisci.get(), 2, it.value());
                if (sqlite3_step(inserisci.get()) != SQLITE_DONE)
                    throw Motore::errore(nuovo, SQLITE_ERROR);
            }
        }
        esegui(nuovo, "COMMIT");
        rc = sqlite3_close(nuovo);
        nuovo = nullptr;
        if (rc != SQLITE_OK) throw Motore::errore(nullptr, rc);
        sincronizza(destinazione);
        if (avanza) avanza(100);
        return copia.esito;
    } catch (...) {
        if (nuovo) sqlite3_close_v2(nuovo);
        rimuovi(destinazione);
        throw;
    }
}

QString difetto(const QString& percorso, const QString& ruolo) {
    const QFileInfo info(percorso);
    if (!info.exists() && !info.isSymLink()) return QStringLiteral("manca");
    if (info.isSymLink() || !info.isFile())
        return QStringLiteral("non è un file ma un collegamento o una cartella");
    {
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("non si riesce a leggerlo");
        static const QByteArray kFirma("SQLite format 3\0", 16);
        const QByteArray inizio = f.read(100);
        if (inizio.isEmpty()) return QStringLiteral("è vuoto");
        if (inizio.size() < 100 || !inizio.startsWith(kFirma))
            return QStringLiteral("non è un archivio del programma");
        // A file cut short: its header counts more pages than it holds (the count is valid
        // when the header says so, by the change counter written beside it).
        const auto grande = [&](int da, int byte) {
            quint64 v = 0;
            for (int i = 0; i < byte; ++i) v = v << 8 | static_cast<quint8>(inizio.at(da + i));
            return v;
        };
        const quint64 pagina = grande(16, 2) == 1 ? 65536 : grande(16, 2);
        if (grande(24, 4) == grande(92, 4) && grande(28, 4) * pagina > quint64(info.size()))
            return QStringLiteral("è incompleto (troncato)");
    }
    // Read as it lies: immutable, so that no journal beside it is played back into it and
    // nothing is ever written to it.
    sqlite3* grezzo = nullptr;
    const QByteArray uri =
        QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded() + "?immutable=1";
    int rc =
        sqlite3_open_v2(uri.constData(), &grezzo, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(grezzo, &sqlite3_close_v2);
    const QString danneggiato =
        QStringLiteral("è danneggiato (il controllo dell'archivio ha trovato errori)");
    if (rc != SQLITE_OK || registraMinuscole(db.get()) != SQLITE_OK)
        return QStringLiteral("non si riesce ad aprirlo come archivio");
    QStringList mancanti;
    try {
        // The list of tables checked under the role's own name, whatever this file is called.
        mancanti = Schema::tabelleMancanti(db.get(), ruolo);
    } catch (const Errore& e) {
        if (e.numero() == kNonArchivioDelProgramma)
            return QStringLiteral(
                       "è un archivio di un altro programma (non contiene nessuna delle tabelle "
                       "di %1)")
                .arg(ruolo);
        return danneggiato;
    }
    if (!mancanti.isEmpty())
        return QStringLiteral("non è un archivio completo di %1 (mancano le tabelle %2)")
            .arg(ruolo, mancanti.join(QStringLiteral(", ")));
    qint64 versione = 0;
    try {
        versione = numero(db.get(), "PRAGMA user_version");
    } catch (const Errore&) {
        return danneggiato;
    }
    if (versione > Schema::kVersione)
        return QStringLiteral("è stato scritto da una versione più recente del programma");
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &s, nullptr);
    const Istruzione controllo(s, &sqlite3_finalize);
    bool sano = rc == SQLITE_OK;
    if (sano) {
        rc = sqlite3_step(s);
        sano = rc == SQLITE_ROW &&
               qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0 &&
               sqlite3_step(s) == SQLITE_DONE;
    }
    return sano ? QString() : danneggiato;
}

void verificaSostituto(const QString& percorso, const QString& ruolo, const QString& nomeMostrato) {
    const QString perche = difetto(percorso, ruolo);
    if (!perche.isEmpty())
        throw Errore(kNonArchivioDelProgramma,
                     QStringLiteral("Il file %1 non può essere usato: %2")
                         .arg(nomeMostrato.isEmpty() ? nome(percorso) : nomeMostrato, perche));
}

void conservaCopia(const QString& percorso, const QString& copia) {
    const std::string da = QFile::encodeName(percorso).toStdString();
    const std::string a = QFile::encodeName(copia).toStdString();
    std::error_code ec;
    if (QFileInfo::exists(copia))
        throw Errore(NumeroErrore::FileEsistente,
                     QStringLiteral("Il file '%1' esiste già").arg(nome(copia)));
    std::filesystem::create_hard_link(da, a, ec);
    if (ec) {
        ec.clear();
        std::filesystem::copy_file(da, a, ec);
        if (ec) {
            std::filesystem::remove(a, ec);
            throw Errore(NumeroErrore::ErroreIO,
                         QStringLiteral("Impossibile conservare la copia '%1'").arg(nome(copia)));
        }
        sincronizza(copia);
    }
    sincronizzaCartella(copia);
}

}  // namespace FileArchivio
