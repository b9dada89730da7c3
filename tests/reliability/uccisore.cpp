// Kills a shop at work (lavoratore) with SIGKILL at random moments and checks, after every
// kill, what the shop owner would find on restarting:
// - both database files pass the engine's integrity check, and a hot journal left by the
//   kill is rolled back at the next open;
// - for every product, stock = stock at the start + "Carico" - "Scarico" recorded since;
// - nothing the worker saw committed is missing;
// - a repair killed midway keeps the damaged original, byte for byte, somewhere in the folder;
// - the program starts again on the folder.
// A built-in copy, a restore of one (some carrying a journal and scripts of their own) and
// a CSV import are each killed in a folder of their own, and checked by content: every row of
// every table of both files is as it was before the operation or as the operation leaves it,
// both files at the same point; no journal or script of the copy was put in the folder, no
// script of it ran; a copy that counts holds what the folder held; the program starts.
//
//   uccisore --volte N [--seme S] [--lavoratore PATH] [--cartella DIR] [--percorsi P,Q...]
//
// N is the number of kills. P... limits the kills to some paths: misto, manutenzione,
// rinomina, recupero, copia, ripristino, importa, salvataggio, ripristinoarj, aggiornamento
// (the start-up's upgrade of a file of the previous version, killed at one of its durable
// steps).
//
// Exits 0 when every kill left a sound folder; prints a summary either way.

#include <signal.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "data/Connessione.h"
#include "data/CopieSicurezza.h"
#include "data/Minuscole.h"
#include "data/Scambio.h"

namespace {

void scrivi(const QString& testo) {
    std::fprintf(stdout, "%s\n", qPrintable(testo));
    std::fflush(stdout);
}

QByteArray impronta(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// The names in the folder that match the pattern, whatever the case of their letters.
QStringList fileCon(const QString& cartella, const QString& filtro) {
    const QRegularExpression modello =
        QRegularExpression::fromWildcard(filtro, Qt::CaseInsensitive);
    QStringList nomi = QDir(cartella).entryList(QDir::Files | QDir::Hidden);
    nomi.removeIf([&](const QString& n) { return !modello.match(n).hasMatch(); });
    return nomi;
}

// A journal the engine must play back: one whose header carries the engine's mark. A journal
// cut off before its header was complete means the file was never touched; the engine leaves
// it and writes over it at the next change.
const QByteArray kMarcaGiornale("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

bool giornaleCaldo(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) && f.read(8) == kMarcaGiornale;
}

// Every row of every table of a file, in key order, as one hash; empty when the file cannot
// be read whole. comeGiace: read as it lies, no journal beside it played back (a copy's
// file); otherwise opened as the program opens it.
QByteArray righe(const QString& percorso, bool comeGiace) {
    if (!QFileInfo(percorso).isFile()) return {};
    sqlite3* grezzo = nullptr;
    const QByteArray nome =
        comeGiace ? QUrl::fromLocalFile(QFileInfo(percorso).absoluteFilePath()).toEncoded() +
                        "?immutable=1"
                  : QFile::encodeName(percorso);
    const int modo = comeGiace ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE;
    const int rc = sqlite3_open_v2(nome.constData(), &grezzo, modo, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(grezzo, &sqlite3_close_v2);
    if (rc != SQLITE_OK || registraMinuscole(db.get()) != SQLITE_OK) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    QStringList tabelle;
    const auto passa = [&](const QByteArray& sql, auto&& riga) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return false;
        }
        int passo;
        while ((passo = sqlite3_step(s)) == SQLITE_ROW) riga(s);
        sqlite3_finalize(s);
        return passo == SQLITE_DONE;
    };
    if (!passa("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
               [&](sqlite3_stmt* s) {
                   tabelle << QString::fromUtf8(
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
               }))
        return {};
    for (const QString& t : std::as_const(tabelle)) {
        h.addData(t.toUtf8() + '\n');
        const bool letta =
            passa("SELECT * FROM \"" + t.toUtf8() + "\" ORDER BY rowid", [&](sqlite3_stmt* s) {
                for (int i = 0; i < sqlite3_column_count(s); ++i) {
                    const int tipo = sqlite3_column_type(s, i);
                    const auto* dati = static_cast<const char*>(sqlite3_column_blob(s, i));
                    const int n = sqlite3_column_bytes(s, i);
                    h.addData(QByteArray::number(tipo) + ':' + QByteArray::number(n) + ':');
                    if (dati) h.addData(QByteArrayView(dati, n));
                }
                h.addData("\n");
            });
        if (!letta) return {};
    }
    return h.result();
}

// The rows of both files of a folder.
struct Contenuto {
    QByteArray archivio;
    QByteArray foto;
    bool operator==(const Contenuto&) const = default;
    bool valido() const { return !archivio.isEmpty() && !foto.isEmpty(); }
};

Contenuto contenuto(const QString& cartella, bool comeGiace) {
    return {righe(cartella + QStringLiteral("/Archivio.mdb"), comeGiace),
            righe(cartella + QStringLiteral("/Foto.mdb"), comeGiace)};
}

struct Conteggi {
    qint64 prodotti = 0;
    qint64 movimenti = 0;
};

class Uccisore {
public:
    Uccisore(const QString& radice, const QString& lavoratore, quint32 seme)
        : radice_(radice), lavoratore_(lavoratore), caso_(seme) {
        cartella_ = radice_ + QStringLiteral("/programma");
        // Outside the folder: its disk may be the one that fills up.
        giornale_ = QDir::tempPath() +
                    QStringLiteral("/uccisore-%1.giornale").arg(QCoreApplication::applicationPid());
        QFile::remove(giornale_);
        QDir().mkpath(cartella_);
        QDir().mkpath(radice_ + QStringLiteral("/config"));
        // It is the runtime folder of the worker too, which must be the user's alone.
        QFile::setPermissions(
            radice_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    bool prepara() {
        if (!esegui(cartella_, QStringLiteral("semina"), -1)) return false;
        Connessione c(percorso(cartella_, QStringLiteral("Archivio.mdb")));
        QSqlQuery q = c.esegui(QStringLiteral("SELECT codice, pezzi FROM Prodotti"));
        while (q.next()) inizio_.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
        ultimoIniziale_ = c.valore(QStringLiteral("SELECT max(ID) FROM Operazioni")).toLongLong();
        return true;
    }

    ~Uccisore() { QFile::remove(giornale_); }

    // Only the paths named are taken (all when empty).
    void limita(const QStringList& percorsi) { percorsi_ = percorsi; }

    int corri(int volte) {
        QElapsedTimer tempo;
        tempo.start();
        static const QStringList kOperazioni = {
            QStringLiteral("copia"),         QStringLiteral("ripristino"),
            QStringLiteral("importa"),       QStringLiteral("salvataggio"),
            QStringLiteral("ripristinoarj"), QStringLiteral("aggiornamento")};
        const auto preso = [&](const QString& percorso) {
            return percorsi_.isEmpty() || percorsi_.contains(percorso);
        };
        QStringList operazioni = kOperazioni;
        operazioni.removeIf([&](const QString& o) { return !preso(o); });
        QStringList altri = {QStringLiteral("misto"), QStringLiteral("manutenzione"),
                             QStringLiteral("rinomina"), QStringLiteral("recupero")};
        altri.removeIf([&](const QString& o) { return !preso(o); });
        int giro = 0;
        // A repair, a copy or a restore may end before its kill comes: runs go on until the
        // kills asked for. Every third run is one of the single operations, in turn.
        for (int i = 0; uccisioni_ < volte && i < 3 * volte && errori_.isEmpty(); ++i) {
            if (!operazioni.isEmpty() && (altri.isEmpty() || i % 3 == 2)) {
                const QString operazione = operazioni.at(giro++ % operazioni.size());
                if (operazione == QStringLiteral("aggiornamento"))
                    uccidiNellAggiornamento(i);
                else
                    uccidiInOperazione(operazione, i);
            } else if (!altri.isEmpty()) {
                const int scelta = static_cast<int>(caso_.bounded(20));
                const QString percorso = altri.at(static_cast<int>(caso_.bounded(altri.size())));
                if (!percorsi_.isEmpty() ? percorso == QStringLiteral("misto") : scelta < 11)
                    uccidiAlLavoro(QStringLiteral("misto"), {});
                else if (!percorsi_.isEmpty() ? percorso == QStringLiteral("manutenzione")
                                              : scelta < 14)
                    uccidiAlLavoro(QStringLiteral("manutenzione"), {});
                else if (!percorsi_.isEmpty() ? percorso == QStringLiteral("rinomina")
                                              : scelta < 16)
                    uccidiAlLavoro(QStringLiteral("manutenzione"), caso_.bounded(2)
                                                                       ? QStringLiteral("prima")
                                                                       : QStringLiteral("dopo"));
                else
                    uccidiNelRecupero(i);
            }
            if (uccisioni_ / 100 > annunciate_) {
                annunciate_ = uccisioni_ / 100;
                scrivi(QStringLiteral("... %1 uccisioni in %2 s, incongruenze: %3")
                           .arg(uccisioni_)
                           .arg(tempo.elapsed() / 1000)
                           .arg(errori_.size()));
            }
        }
        // The program starts once more on the folder, with no error to show.
        if (errori_.isEmpty() && !esegui(cartella_, QStringLiteral("avvio"), -1))
            errori_ << QStringLiteral("il programma non riparte sulla cartella");
        scrivi(QStringLiteral("uccisioni: %1 (al banco, scheda e registro %2; compattamento e "
                              "recupero %3, di cui alla rinomina finale %4; recupero di un "
                              "archivio danneggiato %5)")
                   .arg(uccisioni_)
                   .arg(perModo_.value(QStringLiteral("misto")))
                   .arg(perModo_.value(QStringLiteral("manutenzione")))
                   .arg(allaRinomina_)
                   .arg(perModo_.value(QStringLiteral("recupero"))));
        scrivi(QStringLiteral("giornali caldi annullati: %1; copie compattate rimaste: %2; "
                              "originali danneggiati conservati: %3; recuperi arrivati in fondo "
                              "prima dell'uccisione: %4")
                   .arg(giornaliCaldi_)
                   .arg(copieRimaste_)
                   .arg(originaliConservati_)
                   .arg(recuperiFiniti_));
        for (const QString& o : kOperazioni)
            scrivi(QStringLiteral("%1: %2 uccisioni (%3 alla rinomina finale), %4 arrivati in "
                                  "fondo prima dell'uccisione%5")
                       .arg(o)
                       .arg(uccisePerOperazione_.value(o))
                       .arg(allaRinominaPerOperazione_.value(o))
                       .arg(finitePerOperazione_.value(o))
                       .arg(o.startsWith(QStringLiteral("ripristino"))
                                ? QStringLiteral("; da copie con giornale e comandi propri: %1")
                                      .arg(ostiliPerOperazione_.value(o))
                                : QString()));
        scrivi(QStringLiteral("copie parziali lasciate da una copia uccisa (tolte dalla copia "
                              "seguente): %1")
                   .arg(copieParziali_));
        scrivi(QStringLiteral("incongruenze: %1; durata: %2 s")
                   .arg(errori_.size())
                   .arg(tempo.elapsed() / 1000.0, 0, 'f', 1));
        for (const QString& e : std::as_const(errori_)) scrivi(QStringLiteral("ERRORE: ") + e);
        return errori_.isEmpty() ? 0 : 1;
    }

private:
    static QString percorso(const QString& cartella, const QString& nome) {
        // The program finds its files whatever the case of their names; here they are its own.
        return cartella + QLatin1Char('/') + nome;
    }

    QProcessEnvironment ambiente(const QString& cartella, const QString& rinomina) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CALZORIA_DIR"), cartella);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configurazione_.isEmpty()
                                                          ? radice_ + QStringLiteral("/config")
                                                          : configurazione_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), radice_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!rinomina.isEmpty()) env.insert(QStringLiteral("CALZORIA_UCCIDI_RINOMINA"), rinomina);
        // A worker killed on purpose leaks by design.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        return env;
    }

    // Runs the worker; with ritardo >= 0 kills it that many milliseconds after it is ready
    // (unless it ends first). False, with the reason noted, when it failed on its own.
    // finito tells whether it ended by itself.
    bool esegui(const QString& cartella, const QString& modo, int ritardo,
                const QString& rinomina = {}, bool* finito = nullptr,
                QList<int> codiciAccettati = {0}, const QStringList& altri = {}) {
        QProcess p;
        p.setProcessEnvironment(ambiente(cartella, rinomina));
        p.setProcessChannelMode(QProcess::SeparateChannels);
        // A group of its own: a kill takes the archiver and the scripts it runs with it.
        p.setChildProcessModifier([] { ::setpgid(0, 0); });
        p.start(lavoratore_,
                QStringList{QStringLiteral("--modo"), modo, QStringLiteral("--giornale"), giornale_,
                            QStringLiteral("--seme"), QString::number(caso_.generate())} +
                    altri);
        const auto fallito = [&](const QString& perche) {
            errori_ << QStringLiteral("%1 (%2): %3\n%4")
                           .arg(modo, cartella, perche,
                                QString::fromLocal8Bit(p.readAllStandardError()).right(3000));
            return false;
        };
        if (!p.waitForStarted(10000)) return fallito(QStringLiteral("non parte"));
        QElapsedTimer attesa;
        attesa.start();
        QByteArray uscita;
        while (!uscita.contains("pronto\n")) {
            if (p.state() == QProcess::NotRunning || attesa.elapsed() > 60000) break;
            p.waitForReadyRead(100);
            uscita += p.readAllStandardOutput();
        }
        if (!uscita.contains("pronto\n")) {
            p.kill();
            p.waitForFinished();
            return fallito(
                QStringLiteral("il programma non si avvia (codice %1)").arg(p.exitCode()));
        }
        if (ritardo > 0) p.waitForFinished(ritardo);
        bool daSolo = p.state() == QProcess::NotRunning;
        if (ritardo >= 0 && !daSolo) {
            ::kill(-static_cast<pid_t>(p.processId()), SIGKILL);
            p.waitForFinished(30000);
            ++uccisioni_;
        } else {
            p.waitForFinished(120000);
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished();
                return fallito(QStringLiteral("non termina"));
            }
            daSolo = true;
        }
        if (finito) *finito = daSolo;
        codiceUltimo_ = daSolo && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        uscita += p.readAllStandardOutput();
        const int fatto = uscita.indexOf("fatto ");
        durataUltima_ = fatto < 0 ? -1 : uscita.mid(fatto + 6).split('\n').first().toInt();
        if (daSolo) {
            // Killed by its own rename hook, or ended: an end must be a clean one.
            const bool ucciso = p.exitStatus() == QProcess::CrashExit && !rinomina.isEmpty();
            if (ucciso) {
                ++uccisioni_;
                if (finito) *finito = false;
            } else if (p.exitStatus() != QProcess::NormalExit ||
                       !codiciAccettati.contains(p.exitCode())) {
                return fallito(QStringLiteral("terminato da solo (stato %1, codice %2)")
                                   .arg(p.exitStatus())
                                   .arg(p.exitCode()));
            }
        }
        return true;
    }

    std::optional<Conteggi> ultimoAnnotato() const {
        QFile f(giornale_);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        const QList<QByteArray> righe = f.readAll().trimmed().split('\n');
        const QList<QByteArray> campi = righe.last().split(' ');
        if (campi.size() != 2) return std::nullopt;
        return Conteggi{campi.at(0).toLongLong(), campi.at(1).toLongLong()};
    }

    // The engine's check of one file; a hot journal is rolled back by this first open.
    bool integro(const QString& file, const QString& contesto) {
        try {
            Connessione c(file);
            const QString esito = c.valore(QStringLiteral("PRAGMA integrity_check")).toString();
            if (esito != QStringLiteral("ok")) {
                errori_ << QStringLiteral("%1: %2 danneggiato: %3")
                               .arg(contesto, QFileInfo(file).fileName(), esito);
                return false;
            }
        } catch (const Errore& e) {
            errori_ << QStringLiteral("%1: %2 non si apre: %3")
                           .arg(contesto, QFileInfo(file).fileName(), e.descrizione());
            return false;
        }
        if (giornaleCaldo(file + QStringLiteral("-journal"))) {
            errori_ << QStringLiteral("%1: giornale di %2 non annullato")
                           .arg(contesto, QFileInfo(file).fileName());
            return false;
        }
        return true;
    }

    static bool sano(const QString& file) {
        try {
            return Connessione(file).valore(QStringLiteral("PRAGMA integrity_check")).toString() ==
                   QStringLiteral("ok");
        } catch (const Errore&) {
            return false;
        }
    }

    void controllaCartella(const QString& contesto) {
        for (const QString& g : fileCon(cartella_, QStringLiteral("*.mdb-journal")))
            if (giornaleCaldo(percorso(cartella_, g))) ++giornaliCaldi_;
        // A compacted copy left by a compaction killed before its rename: the original
        // must open whole (checked below); the user is told to move the copy away.
        for (const QString& vid : fileCon(cartella_, QStringLiteral("*.VID"))) {
            ++copieRimaste_;
            QFile::remove(percorso(cartella_, vid));
            QFile::remove(percorso(cartella_, vid + QStringLiteral("-journal")));
        }
        const QString archivio = percorso(cartella_, QStringLiteral("Archivio.mdb"));
        if (!integro(archivio, contesto) ||
            !integro(percorso(cartella_, QStringLiteral("Foto.mdb")), contesto))
            return;
        Connessione c(archivio);
        QHash<qint64, qint64> atteso = inizio_;
        QSqlQuery q = c.esegui(
            QStringLiteral(
                "SELECT Codice, sum(CASE Tipo WHEN 'Carico' THEN 1 WHEN 'Scarico' THEN -1 ELSE 0 "
                "END) FROM Operazioni WHERE ID > ? GROUP BY Codice"),
            {ultimoIniziale_});
        while (q.next()) atteso[q.value(0).toLongLong()] += q.value(1).toLongLong();
        Conteggi ora;
        QSqlQuery p = c.esegui(QStringLiteral("SELECT codice, pezzi FROM Prodotti"));
        while (p.next()) {
            ++ora.prodotti;
            const qint64 codice = p.value(0).toLongLong();
            if (p.value(1).toLongLong() != atteso.value(codice))
                errori_ << QStringLiteral("%1: prodotto %2 con %3 pezzi, movimenti per %4")
                               .arg(contesto)
                               .arg(codice)
                               .arg(p.value(1).toLongLong())
                               .arg(atteso.value(codice));
        }
        ora.movimenti = c.valore(QStringLiteral("SELECT count(*) FROM Operazioni")).toLongLong();
        if (const auto annotato = ultimoAnnotato()) {
            if (ora.prodotti < annotato->prodotti || ora.movimenti < annotato->movimenti)
                errori_ << QStringLiteral(
                               "%1: dati confermati persi: %2 prodotti e %3 movimenti, "
                               "ne erano stati confermati %4 e %5")
                               .arg(contesto)
                               .arg(ora.prodotti)
                               .arg(ora.movimenti)
                               .arg(annotato->prodotti)
                               .arg(annotato->movimenti);
        }
    }

    void uccidiAlLavoro(const QString& modo, const QString& rinomina) {
        ++perModo_[modo];
        if (!rinomina.isEmpty()) ++allaRinomina_;
        const int ritardo = rinomina.isEmpty() ? static_cast<int>(caso_.bounded(900)) : 0;
        bool finito = false;
        if (!esegui(cartella_, modo, rinomina.isEmpty() ? ritardo : -1, rinomina, &finito)) return;
        controllaCartella(QStringLiteral("dopo l'uccisione %1 (%2%3)")
                              .arg(uccisioni_)
                              .arg(modo, rinomina.isEmpty()
                                             ? QString()
                                             : QStringLiteral(", rinomina ") + rinomina));
    }

    // A repair of a damaged copy of the archive, killed at a random moment or at its rename:
    // the damaged bytes must still be in the folder, as the archive or as the copy kept.
    void uccidiNelRecupero(int n) {
        ++perModo_[QStringLiteral("recupero")];
        const QString scratch = radice_ + QStringLiteral("/recupero-%1").arg(n);
        QDir().mkpath(scratch);
        const QString archivio = percorso(scratch, QStringLiteral("Archivio.mdb"));
        if (!QFile::copy(percorso(cartella_, QStringLiteral("Archivio.mdb")), archivio) ||
            !QFile::copy(percorso(cartella_, QStringLiteral("Foto.mdb")),
                         percorso(scratch, QStringLiteral("Foto.mdb")))) {
            // No room for the copy (a disk that is full on purpose): another kill instead.
            --perModo_[QStringLiteral("recupero")];
            QDir(scratch).removeRecursively();
            return;
        }
        // Garbage in a page from the middle of the file, where the log's records are, until
        // the engine's own check sees it (garbage in a page's free space harms nothing).
        for (int prova = 0; prova < 20 && sano(archivio); ++prova) {
            QFile f(archivio);
            f.open(QIODevice::ReadWrite);
            const qint64 pagine = f.size() / 4096;
            const qint64 pagina = pagine / 3 + caso_.bounded(std::max<qint64>(1, pagine / 3));
            f.seek(pagina * 4096 + 64 + caso_.bounded(2000));
            QByteArray sporco(600, '\0');
            for (char& b : sporco) b = static_cast<char>(caso_.bounded(256));
            f.write(sporco);
        }
        const QByteArray originale = impronta(archivio);
        // Kept outside the program's folder, to compare with when the check fails.
        QFile::copy(archivio, scratch + QStringLiteral(".originale"));

        const int tipo = static_cast<int>(caso_.bounded(3));
        const QString rinomina = tipo == 0   ? QStringLiteral("prima")
                                 : tipo == 1 ? QStringLiteral("dopo")
                                             : QString();
        if (!rinomina.isEmpty()) ++allaRinomina_;
        const int ritardo =
            rinomina.isEmpty() ? static_cast<int>(caso_.bounded(durataRecupero_ + 1)) : -1;
        bool finito = false;
        QElapsedTimer tempo;
        tempo.start();
        if (!esegui(scratch, QStringLiteral("recupero"), ritardo, rinomina, &finito)) return;
        if (finito) {
            ++recuperiFiniti_;
            durataRecupero_ = std::max<int>(durataRecupero_, static_cast<int>(tempo.elapsed()));
        }
        const QString contesto =
            QStringLiteral("recupero ucciso (%1)")
                .arg(rinomina.isEmpty() ? QStringLiteral("dopo %1 ms").arg(ritardo)
                                        : QStringLiteral("rinomina ") + rinomina);
        bool conservato = impronta(archivio) == originale;
        for (const QString& copia : fileCon(scratch, QStringLiteral("Archivio danneggiato*.mdb")))
            conservato = conservato || impronta(percorso(scratch, copia)) == originale;
        if (!conservato) {
            errori_ << contesto + QStringLiteral(": l'archivio danneggiato originale è perso");
            return;
        }
        ++originaliConservati_;
        const bool sostituito = impronta(archivio) != originale;
        if (sostituito && !integro(archivio, contesto)) return;
        // The program starts again; on the damaged file it may say so, never crash.
        if (!esegui(scratch, QStringLiteral("avvio"), -1, {}, nullptr,
                    sostituito ? QList<int>{0} : QList<int>{0, 3}))
            return;
        QDir(scratch).removeRecursively();
        QFile::remove(scratch + QStringLiteral(".originale"));
    }

    static int versione(const QString& file) {
        try {
            return Connessione(file).valore(QStringLiteral("PRAGMA user_version")).toInt();
        } catch (const Errore&) {
            return -1;
        }
    }

    // The shop's files as the previous version left them (movements without their cost), and
    // as the start-up upgrades them: made once, from the seeded folder.
    bool preparaVersione2() {
        const QString prima = radice_ + QStringLiteral("/versione2");
        const QString dopo = radice_ + QStringLiteral("/versione3");
        for (const QString& d : {prima, dopo}) {
            QDir().mkpath(d);
            for (const QString& f : {QStringLiteral("Archivio.mdb"), QStringLiteral("Foto.mdb")})
                if (!QFile::copy(percorso(cartella_, f), percorso(d, f))) return false;
        }
        const auto abbassa = [&](const QString& d, const char* sql) {
            sqlite3* db = nullptr;
            const bool fatto = sqlite3_open(QFile::encodeName(d).constData(), &db) == SQLITE_OK &&
                               registraMinuscole(db) == SQLITE_OK &&
                               sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(db);
            return fatto;
        };
        for (const QString& d : {prima, dopo})
            if (!abbassa(percorso(d, QStringLiteral("Archivio.mdb")),
                         "ALTER TABLE Operazioni DROP COLUMN Costo; PRAGMA user_version = 2") ||
                !abbassa(percorso(d, QStringLiteral("Foto.mdb")), "PRAGMA user_version = 2")) {
                errori_ << QStringLiteral("aggiornamento: file della versione 2 non preparati");
                return false;
            }
        versione2_ = contenuto(prima, false);
        if (!esegui(dopo, QStringLiteral("avvio"), -1)) return false;
        if (versione(percorso(dopo, QStringLiteral("Archivio.mdb"))) != 3) {
            errori_ << QStringLiteral(
                "aggiornamento: l'avvio non porta l'archivio alla versione 3");
            return false;
        }
        versione3_ = contenuto(dopo, false);
        cartellaVersione2_ = prima;
        return true;
    }

    // The start-up's upgrade of the previous version's files, killed right before one of its
    // durable steps (a sync of a file or its journal, the journal's removal that commits):
    // each file is as it was or upgraded whole, and the program starts on the folder.
    void uccidiNellAggiornamento(int n) {
        const QString modo = QStringLiteral("aggiornamento");
        ++perModo_[modo];
        if (cartellaVersione2_.isEmpty() && !preparaVersione2()) return;
        const QString scratch = radice_ + QStringLiteral("/aggiornamento-%1").arg(n);
        QDir().mkpath(scratch);
        for (const QString& f : {QStringLiteral("Archivio.mdb"), QStringLiteral("Foto.mdb")})
            if (!QFile::copy(percorso(cartellaVersione2_, f), percorso(scratch, f))) {
                --perModo_[modo];
                QDir(scratch).removeRecursively();
                return;
            }
        const int passo = 1 + static_cast<int>(caso_.bounded(kPassiAggiornamento));
        QProcess p;
        QProcessEnvironment env = ambiente(scratch, {});
        env.insert(QStringLiteral("CALZORIA_UCCIDI_PASSO"), QString::number(passo));
        p.setProcessEnvironment(env);
        p.start(lavoratore_, {QStringLiteral("--modo"), QStringLiteral("avvio"),
                              QStringLiteral("--giornale"), giornale_});
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            errori_ << QStringLiteral("aggiornamento: l'avvio non termina");
            return;
        }
        const bool ucciso = p.exitStatus() == QProcess::CrashExit;
        const QString contesto =
            QStringLiteral("aggiornamento %1 al passo %2")
                .arg(ucciso ? QStringLiteral("ucciso") : QStringLiteral("arrivato in fondo"))
                .arg(passo);
        if (ucciso) {
            ++uccisioni_;
            ++uccisePerOperazione_[modo];
        } else if (p.exitCode() != 0) {
            errori_ << QStringLiteral("%1: terminato con il codice %2\n%3")
                           .arg(contesto)
                           .arg(p.exitCode())
                           .arg(QString::fromLocal8Bit(p.readAllStandardError()).right(3000));
            return;
        } else {
            ++finitePerOperazione_[modo];
        }
        const QString archivio = percorso(scratch, QStringLiteral("Archivio.mdb"));
        const QString foto = percorso(scratch, QStringLiteral("Foto.mdb"));
        if (!integro(archivio, contesto) || !integro(foto, contesto)) return;
        const Contenuto ora = contenuto(scratch, false);
        const auto controlla = [&](const QString& nome, int v, const QByteArray& righe,
                                   const QByteArray& prima, const QByteArray& dopo) {
            if (!(v == 2 && righe == prima) && !(v == 3 && righe == dopo))
                errori_ << QStringLiteral("%1: %2 alla versione %3 %4")
                               .arg(contesto, nome)
                               .arg(v)
                               .arg(righe == prima  ? QStringLiteral("con le righe di prima")
                                    : righe == dopo ? QStringLiteral("con le righe di dopo")
                                                    : QStringLiteral("con righe diverse"));
        };
        controlla(QStringLiteral("Archivio.mdb"), versione(archivio), ora.archivio,
                  versione2_.archivio, versione3_.archivio);
        controlla(QStringLiteral("Foto.mdb"), versione(foto), ora.foto, versione2_.foto,
                  versione3_.foto);
        // The next start finishes what the killed one began.
        if (!esegui(scratch, QStringLiteral("avvio"), -1)) return;
        if (versione(archivio) != 3 || versione(foto) != 3 ||
            !(contenuto(scratch, false) == versione3_)) {
            errori_ << QStringLiteral("%1: l'avvio seguente non completa l'aggiornamento")
                           .arg(contesto);
            return;
        }
        QDir(scratch).removeRecursively();
    }

    // A journal the engine would play back into a file beside it, and scripts that leave a
    // mark when run: what a hostile copy carries besides its files.
    struct Ostili {
        QByteArray giornale;
        QByteArray comandi;
        QString segno;
    };

    Ostili ostili(const QString& fonte, const QString& dove) {
        Ostili o;
        o.segno = radice_ + QStringLiteral("/comandi-della-copia-eseguiti");
        o.comandi = "#!/bin/sh\necho \"$0 $*\" >> '" + QFile::encodeName(o.segno) + "'\n";
        // Taken from the middle of a transaction whose changes spill into the file before its
        // commit: a hot journal holding the pages of the file as it was before.
        const QString copia = dove + QStringLiteral("/ostile.mdb");
        if (!QFile::copy(fonte, copia)) return o;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(copia).constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK &&
            registraMinuscole(db) == SQLITE_OK &&
            sqlite3_exec(db,
                         "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN; UPDATE "
                         "Operazioni SET Modello = 'ostile', Importo = Importo + 1; UPDATE "
                         "Prodotti SET pezzi = pezzi + 100",
                         nullptr, nullptr, nullptr) == SQLITE_OK) {
            QFile g(copia + QStringLiteral("-journal"));
            if (g.open(QIODevice::ReadOnly)) o.giornale = g.readAll();
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close_v2(db);
        QFile::remove(copia);
        QFile::remove(copia + QStringLiteral("-journal"));
        if (!o.giornale.startsWith(kMarcaGiornale)) o.giornale.clear();
        return o;
    }

    static bool scriviFile(const QString& percorso, const QByteArray& dati) {
        QFile f(percorso);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size();
    }

    // A list for the import, and what the folder holds once it is imported.
    QByteArray listaDaImportare(const QString& cartella, Scambio::Elenco elenco) {
        Connessione c(percorso(cartella, QStringLiteral("Archivio.mdb")));
        QByteArray dati;
        if (elenco == Scambio::Elenco::Prodotti) {
            dati = "codice;prodotto;prezzo;pezzi\n";
            QSqlQuery q = c.esegui(QStringLiteral("SELECT codice, prodotto, pezzi FROM Prodotti"));
            while (q.next())
                dati += q.value(0).toByteArray() + ';' + q.value(1).toString().toUtf8() +
                        ";33,50;" + q.value(2).toByteArray() + '\n';
            for (int i = 0; i < 1500; ++i)
                dati += ";Importato " + QByteArray::number(i) + ";12,50;" +
                        QByteArray::number(1 + i % 3) + '\n';
        } else {
            dati = "ID;Data;Tipo;Codice;Importo;Modello\n";
            const QList<qint64> codici = inizio_.keys();
            for (int i = 0; i < 4000; ++i)
                dati += ";02/01/2027;Carico;" + QByteArray::number(codici.at(i % codici.size())) +
                        ";1,00;importato " + QByteArray::number(i) + '\n';
        }
        return dati;
    }

    // A copy, a restore of it or an import, killed at a random moment (a restore also right
    // before or after it puts a file in place), in a folder of its own made from the shop's.
    void uccidiInOperazione(const QString& modo, int n) {
        ++perModo_[modo];
        const QString scratch = radice_ + QStringLiteral("/%1-%2").arg(modo).arg(n);
        QDir().mkpath(scratch);
        const auto pulisci = [&] { QDir(scratch + QStringLiteral("-lavoro")).removeRecursively(); };
        for (const QString& f : {QStringLiteral("Archivio.mdb"), QStringLiteral("Foto.mdb")})
            if (!QFile::copy(percorso(cartella_, f), percorso(scratch, f))) {
                --perModo_[modo];
                QDir(scratch).removeRecursively();
                return;
            }
        QDir().mkpath(scratch + QStringLiteral("-lavoro/config"));
        // Settings of its own: the internal copy folder an archive run sets is this run's.
        configurazione_ = scratch + QStringLiteral("-lavoro/config");
        const auto configurazione = qScopeGuard([this] { configurazione_.clear(); });
        Contenuto prima = contenuto(scratch, false);
        Contenuto dopo = prima;
        QStringList argomenti;
        QList<int> accettati = {0};
        Ostili o;
        QString copie = scratch + QStringLiteral("/Copie");
        const QString lavoro = scratch + QStringLiteral("-lavoro");
        const QString arj = lavoro + QStringLiteral("/arj");
        const QString archivio = arj + QStringLiteral("/BACKUP.ARJ");
        QByteArray archivioPrima;
        // Half the restores are of a copy carrying a journal and scripts of its own.
        const auto preparaOstili = [&]() -> QString {
            ++ostiliPerOperazione_[modo];
            o = ostili(percorso(scratch, QStringLiteral("Archivio.mdb")), lavoro);
            const QString dove = lavoro + QStringLiteral("/ostili");
            QDir().mkpath(dove);
            if (o.giornale.isEmpty() ||
                !scriviFile(dove + QStringLiteral("/Archivio.mdb-journal"), o.giornale))
                return {};
            for (const QString& nome :
                 {QStringLiteral("ARJBACK.BAT"), QStringLiteral("ARJREST.BAT")})
                if (!scriviFile(percorso(dove, nome), o.comandi) ||
                    !QFile::setPermissions(percorso(dove, nome),
                                           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                    return {};
            return dove;
        };
        if (modo == QStringLiteral("ripristino")) {
            // A copy made by the program, then work done after it: the restore takes the
            // folder back to the copy.
            if (!esegui(scratch, QStringLiteral("copia"), -1)) return;
            const QList<CopieSicurezza::Copia> fatte = CopieSicurezza::elenco(copie);
            if (fatte.size() != 1) {
                errori_ << QStringLiteral("%1: la copia da ripristinare non è stata fatta")
                               .arg(scratch);
                return;
            }
            dopo = contenuto(fatte.first().percorso, true);
            lavoroDopoLaCopia(scratch);
            prima = contenuto(scratch, false);
            if (caso_.bounded(2) == 0) {
                const QString ostili = preparaOstili();
                const QString dove = fatte.first().percorso;
                bool messi = !ostili.isEmpty();
                for (const QString& f : QDir(ostili).entryList(QDir::Files))
                    messi = messi && QFile::copy(percorso(ostili, f), percorso(dove, f));
                if (!messi) {
                    errori_ << QStringLiteral("%1: copia ostile non preparata").arg(dove);
                    return;
                }
            }
            // A copy may be refused (one carrying a journal of its own, by a program that
            // refuses those): the folder then stays as it was.
            accettati = {0, 3};
        } else if (modo == QStringLiteral("salvataggio") ||
                   modo == QStringLiteral("ripristinoarj")) {
            // A good archive made by the program first.
            QDir().mkpath(arj);
            argomenti = {QStringLiteral("--cartella"), arj};
            if (!esegui(scratch, QStringLiteral("salvataggio"), -1, {}, nullptr, {0}, argomenti))
                return;
            if (!QFileInfo::exists(archivio)) {
                errori_ << QStringLiteral("%1: il salvataggio di partenza non è stato fatto")
                               .arg(scratch);
                return;
            }
            if (modo == QStringLiteral("salvataggio")) {
                // Then work done after it, for the new archive to differ from the old.
                lavoroDopoLaCopia(scratch);
                prima = contenuto(scratch, false);
                dopo = prima;
                archivioPrima = impronta(archivio);
            } else {
                dopo = contenutoArchivio(archivio, lavoro + QStringLiteral("/estratto"));
                lavoroDopoLaCopia(scratch);
                prima = contenuto(scratch, false);
                if (caso_.bounded(2) == 0) {
                    const QString ostili = preparaOstili();
                    QStringList membri = QDir(ostili).entryList(QDir::Files);
                    if (ostili.isEmpty() ||
                        comandaArj(QStringList{QStringLiteral("a"), QStringLiteral("-y"),
                                               QStringLiteral("-e"), archivio} +
                                       membri,
                                   ostili) != 0) {
                        errori_
                            << QStringLiteral("%1: archivio ostile non preparato").arg(archivio);
                        return;
                    }
                }
                accettati = {0, 3};
            }
        } else if (modo == QStringLiteral("importa")) {
            const Scambio::Elenco elenco =
                caso_.bounded(2) ? Scambio::Elenco::Prodotti : Scambio::Elenco::Movimenti;
            const QString lista = scratch + QStringLiteral("-lavoro/lista.csv");
            scriviFile(lista, listaDaImportare(scratch, elenco));
            // One clock for both imports: the loadings of new products are dated today.
            const QDateTime adesso = QDateTime::currentDateTime();
            argomenti = {QStringLiteral("--file"),   lista,
                         QStringLiteral("--elenco"), Scambio::nome(elenco),
                         QStringLiteral("--adesso"), adesso.toString(Qt::ISODate)};
            Orologio::fissa(QDateTime::fromString(adesso.toString(Qt::ISODate), Qt::ISODate));
            const auto orologio = qScopeGuard([] { Orologio::libera(); });
            // What the import leaves, from the same import done here to a twin of the folder.
            const QString gemella = scratch + QStringLiteral("-lavoro/gemella");
            QDir().mkpath(gemella);
            for (const QString& f : {QStringLiteral("Archivio.mdb"), QStringLiteral("Foto.mdb")})
                QFile::copy(percorso(scratch, f), percorso(gemella, f));
            try {
                QFile l(lista);
                l.open(QIODevice::ReadOnly);
                Connessione c(percorso(gemella, QStringLiteral("Archivio.mdb")));
                Scambio::importa(c, elenco, l.readAll());
            } catch (const Errore& e) {
                errori_ << QStringLiteral("%1: la lista da importare è rifiutata: %2")
                               .arg(scratch, e.descrizione());
                return;
            }
            dopo = contenuto(gemella, false);
        }
        // Of ten runs: one killed right before a file takes its place and one right after
        // (restores and backups); two go to their end, for what the operation leaves to be
        // checked too; the others are killed anywhere in the time the operation takes (the
        // longest seen, and a little more). The first run of each goes to its end, to learn it.
        const bool rinominaFinale = modo == QStringLiteral("ripristino") ||
                                    modo == QStringLiteral("ripristinoarj") ||
                                    modo == QStringLiteral("salvataggio");
        const int tipo = static_cast<int>(caso_.bounded(10));
        const QString rinomina = !rinominaFinale ? QString()
                                 : tipo == 0     ? QStringLiteral("prima")
                                 : tipo == 1     ? QStringLiteral("dopo")
                                                 : QString();
        int& durata = durate_[modo];
        const int ritardo = !rinomina.isEmpty() || durata == 0 || tipo == 2 || tipo == 3
                                ? -1
                                : static_cast<int>(caso_.bounded(durata + durata / 10 + 1));
        const int primaUccisioni = uccisioni_;
        bool finito = false;
        if (!esegui(scratch, modo, ritardo, rinomina, &finito, accettati, argomenti)) return;
        if (finito) {
            ++finitePerOperazione_[modo];
            if (durataUltima_ >= 0) durata = std::max(durata, durataUltima_);
        } else {
            ++uccisePerOperazione_[modo];
            if (!rinomina.isEmpty()) ++allaRinominaPerOperazione_[modo];
        }
        const QString contesto =
            QStringLiteral("%1 %2 (%3)")
                .arg(modo,
                     finito ? QStringLiteral("arrivato in fondo")
                            : QStringLiteral("ucciso, uccisione %1").arg(primaUccisioni + 1),
                     !rinomina.isEmpty() ? QStringLiteral("rinomina ") + rinomina
                     : ritardo < 0       ? QStringLiteral("senza uccisione")
                                         : QStringLiteral("dopo %1 ms").arg(ritardo));
        // What of the copy is in the folder now, before anything opens its files.
        if (!o.giornale.isEmpty()) {
            for (const QString& f : QDir(scratch).entryList(QDir::Files | QDir::Hidden)) {
                QFile file(percorso(scratch, f));
                file.open(QIODevice::ReadOnly);
                const QByteArray dati = file.readAll();
                if (dati == o.giornale || dati == o.comandi)
                    errori_ << QStringLiteral("%1: %2 della copia è stato messo nella cartella")
                                   .arg(contesto, f);
            }
        }
        // The program starts on the folder, with no error to show.
        if (!esegui(scratch, QStringLiteral("avvio"), -1)) return;
        // After a restore of a copy with scripts of its own, a backup: the scripts it runs
        // are the program's, never those a restore may have left in the folder.
        if (!o.segno.isEmpty()) {
            QDir().mkpath(arj);
            if (!esegui(scratch, QStringLiteral("salvataggio"), -1, {}, nullptr, {0, 3},
                        {QStringLiteral("--cartella"), arj}))
                return;
        }
        if (!o.segno.isEmpty() && QFileInfo::exists(o.segno)) {
            errori_
                << QStringLiteral("%1: i comandi della copia sono stati eseguiti").arg(contesto);
            QFile::remove(o.segno);
        }
        if (!integro(percorso(scratch, QStringLiteral("Archivio.mdb")), contesto) ||
            !integro(percorso(scratch, QStringLiteral("Foto.mdb")), contesto))
            return;
        const Contenuto ora = contenuto(scratch, false);
        if (!(ora == prima) && !(ora == dopo)) {
            const auto stato = [&](const QByteArray& c, const QByteArray& p, const QByteArray& d) {
                return c == p   ? QStringLiteral("come prima")
                       : c == d ? QStringLiteral("come dopo")
                                : QStringLiteral("diverso");
            };
            errori_ << QStringLiteral(
                           "%1: il contenuto non è né quello di prima né quello di "
                           "dopo (Archivio.mdb %2, Foto.mdb %3)")
                           .arg(contesto, stato(ora.archivio, prima.archivio, dopo.archivio),
                                stato(ora.foto, prima.foto, dopo.foto));
        }
        if (finito && codiceUltimo_ == 0 && !(ora == dopo))
            errori_ << QStringLiteral(
                           "%1: l'operazione è finita ma il contenuto non è quello "
                           "che lascia")
                           .arg(contesto);
        if (modo == QStringLiteral("copia")) {
            // A copy that counts is whole and holds what the folder held.
            for (const CopieSicurezza::Copia& c : CopieSicurezza::elenco(copie)) {
                const QStringList problemi = CopieSicurezza::verifica(c.percorso);
                if (!problemi.isEmpty() || !(contenuto(c.percorso, true) == prima))
                    errori_ << QStringLiteral("%1: la copia %2 non è quella della cartella%3")
                                   .arg(contesto, c.percorso,
                                        problemi.isEmpty()
                                            ? QString()
                                            : QStringLiteral(": ") + problemi.join(u"; "));
            }
            if (finito && CopieSicurezza::elenco(copie).isEmpty())
                errori_ << QStringLiteral("%1: nessuna copia fatta").arg(contesto);
            for (const QString& d : QDir(copie).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (d.endsWith(QStringLiteral(".parziale"))) ++copieParziali_;
        }
        if (modo == QStringLiteral("salvataggio")) {
            // The last good archive, or a new one whole and holding the folder: never less.
            const QByteArray archivioOra = impronta(archivio);
            if (archivioOra.isEmpty())
                errori_ << QStringLiteral("%1: BACKUP.ARJ non c'è più").arg(contesto);
            else if (archivioOra != archivioPrima &&
                     (comandaArj({QStringLiteral("t"), QStringLiteral("-y"), archivio}, arj) != 0 ||
                      !(contenutoArchivio(archivio, lavoro + QStringLiteral("/estratto")) ==
                        prima)))
                errori_ << QStringLiteral(
                               "%1: BACKUP.ARJ non è né quello di prima né un "
                               "salvataggio completo della cartella")
                               .arg(contesto);
            else if (finito && archivioOra == archivioPrima)
                errori_ << QStringLiteral(
                               "%1: il salvataggio è finito ma BACKUP.ARJ è quello "
                               "di prima")
                               .arg(contesto);
        }
        if (modo == QStringLiteral("copia") && !finito && errori_.isEmpty()) {
            // The next copy removes what the one killed left.
            if (!esegui(scratch, QStringLiteral("copia"), -1)) return;
            for (const QString& d : QDir(copie).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (d.endsWith(QStringLiteral(".parziale")))
                    errori_ << QStringLiteral(
                                   "%1: la copia parziale %2 è rimasta dopo la copia "
                                   "seguente")
                                   .arg(contesto, d);
        }
        if (errori_.isEmpty()) {
            QDir(scratch).removeRecursively();
            pulisci();
        }
    }

    // Work done after a copy, in both files, for a restore to have something to undo.
    static void lavoroDopoLaCopia(const QString& cartella) {
        Connessione c(percorso(cartella, QStringLiteral("Archivio.mdb")));
        c.esegui(QStringLiteral("UPDATE Prodotti SET prezzo = prezzo + 10000"));
        c.esegui(QStringLiteral("DELETE FROM Operazioni WHERE ID % 7 = 0"));
        Connessione f(percorso(cartella, QStringLiteral("Foto.mdb")));
        f.esegui(QStringLiteral("DELETE FROM Foto WHERE ID = 1"));
    }

    // The real archiver, run in a folder; its exit status.
    static int comandaArj(const QStringList& argomenti, const QString& dove) {
        QProcess p;
        p.setWorkingDirectory(dove);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("arj"), argomenti);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        p.readAll();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The rows of the two database files of an archive, unpacked into a folder of their own.
    static Contenuto contenutoArchivio(const QString& archivio, const QString& dove) {
        QDir(dove).removeRecursively();
        QDir().mkpath(dove);
        if (comandaArj(
                {QStringLiteral("e"), QStringLiteral("-y"), archivio, dove + QLatin1Char('/'),
                 QStringLiteral("Archivio.mdb"), QStringLiteral("Foto.mdb")},
                dove) != 0)
            return {};
        return contenuto(dove, true);
    }

    QString radice_;
    QString cartella_;
    QString giornale_;
    QString lavoratore_;
    QRandomGenerator caso_;
    QHash<qint64, qint64> inizio_;
    qint64 ultimoIniziale_ = 0;
    QStringList errori_;
    QHash<QString, int> perModo_;
    int uccisioni_ = 0;
    int annunciate_ = 0;
    int allaRinomina_ = 0;
    int giornaliCaldi_ = 0;
    int copieRimaste_ = 0;
    int originaliConservati_ = 0;
    int recuperiFiniti_ = 0;
    int durataRecupero_ = 1500;
    QStringList percorsi_;
    QString configurazione_;
    QHash<QString, int> durate_;
    // The start-up on the previous version's files takes 8 durable steps (4 for each file's
    // upgrade, the journal's removal last): a kill at one of them, or a run to the end.
    static constexpr int kPassiAggiornamento = 9;
    QString cartellaVersione2_;
    Contenuto versione2_;
    Contenuto versione3_;
    QHash<QString, int> uccisePerOperazione_;
    QHash<QString, int> finitePerOperazione_;
    QHash<QString, int> allaRinominaPerOperazione_;
    QHash<QString, int> ostiliPerOperazione_;
    int durataUltima_ = -1;
    int codiceUltimo_ = -1;
    int copieParziali_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    int volte = 30;
    quint32 seme = QRandomGenerator::global()->generate();
    QString lavoratore = QCoreApplication::applicationDirPath() + QStringLiteral("/lavoratore");
    QString cartella;
    QStringList percorsi;
    const QStringList a = QCoreApplication::arguments();
    for (int i = 1; i + 1 < a.size(); i += 2) {
        if (a.at(i) == QStringLiteral("--volte")) volte = a.at(i + 1).toInt();
        if (a.at(i) == QStringLiteral("--seme")) seme = a.at(i + 1).toUInt();
        if (a.at(i) == QStringLiteral("--lavoratore")) lavoratore = a.at(i + 1);
        if (a.at(i) == QStringLiteral("--cartella")) cartella = a.at(i + 1);
        if (a.at(i) == QStringLiteral("--percorsi"))
            percorsi = a.at(i + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    QTemporaryDir temporanea;
    if (cartella.isEmpty()) cartella = temporanea.path();
    scrivi(QStringLiteral("seme %1, cartella %2").arg(seme).arg(cartella));
    Uccisore u(cartella, lavoratore, seme);
    u.limita(percorsi);
    if (!u.prepara()) {
        u.corri(-1);
        return 1;
    }
    return u.corri(volte);
}
