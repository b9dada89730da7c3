// Kills a shop at work (lavoratore) with SIGKILL at random moments and checks, after every
// kill, what the shop owner would find on restarting:
// - both database files pass the engine's integrity check, and a hot journal left by the
//   kill is rolled back at the next open;
// - for every product, stock = stock at the start + "Carico" - "Scarico" recorded since;
// - nothing the worker saw committed is missing;
// - a repair killed midway keeps the damaged original, byte for byte, somewhere in the folder;
// - the program starts again on the folder.
//
//   uccisore --volte N [--seme S] [--lavoratore PATH] [--cartella DIR]
//
// N is the number of kills.
//
// Exits 0 when every kill left a sound folder; prints a summary either way.

#include <signal.h>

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
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <optional>

#include "core/Errori.h"
#include "data/Connessione.h"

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
bool giornaleCaldo(const QString& percorso) {
    static const QByteArray kMarca("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) && f.read(8) == kMarca;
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

    int corri(int volte) {
        QElapsedTimer tempo;
        tempo.start();
        // A repair may end before its kill comes: runs go on until the kills asked for.
        for (int i = 0; uccisioni_ < volte && i < 3 * volte && errori_.isEmpty(); ++i) {
            const int scelta = static_cast<int>(caso_.bounded(20));
            if (scelta < 11)
                uccidiAlLavoro(QStringLiteral("misto"), {});
            else if (scelta < 14)
                uccidiAlLavoro(QStringLiteral("manutenzione"), {});
            else if (scelta < 16)
                uccidiAlLavoro(QStringLiteral("manutenzione"),
                               caso_.bounded(2) ? QStringLiteral("prima") : QStringLiteral("dopo"));
            else
                uccidiNelRecupero(i);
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
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), radice_ + QStringLiteral("/config"));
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
                QList<int> codiciAccettati = {0}) {
        QProcess p;
        p.setProcessEnvironment(ambiente(cartella, rinomina));
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(lavoratore_,
                {QStringLiteral("--modo"), modo, QStringLiteral("--giornale"), giornale_,
                 QStringLiteral("--seme"), QString::number(caso_.generate())});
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
            p.kill();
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
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    int volte = 30;
    quint32 seme = QRandomGenerator::global()->generate();
    QString lavoratore = QCoreApplication::applicationDirPath() + QStringLiteral("/lavoratore");
    QString cartella;
    const QStringList a = QCoreApplication::arguments();
    for (int i = 1; i + 1 < a.size(); i += 2) {
        if (a.at(i) == QStringLiteral("--volte")) volte = a.at(i + 1).toInt();
        if (a.at(i) == QStringLiteral("--seme")) seme = a.at(i + 1).toUInt();
        if (a.at(i) == QStringLiteral("--lavoratore")) lavoratore = a.at(i + 1);
        if (a.at(i) == QStringLiteral("--cartella")) cartella = a.at(i + 1);
    }
    QTemporaryDir temporanea;
    if (cartella.isEmpty()) cartella = temporanea.path();
    scrivi(QStringLiteral("seme %1, cartella %2").arg(seme).arg(cartella));
    Uccisore u(cartella, lavoratore, seme);
    if (!u.prepara()) {
        u.corri(-1);
        return 1;
    }
    return u.corri(volte);
}
