/*
 * Reads and writes files through POSIX descriptors and turns each system error number into an
 * Errore with an Italian reason. numeroErrore picks the program's number, motivo the words, and
 * fallito joins them with the path. A Scrittura collects its data in a temporary file until
 * conferma() renames that over the destination. While fd_ is not negative the object still owns
 * the temporary file, which the destructor then removes; errore_ keeps the first failed write for
 * conferma() to report.
 */
#include "core/FileDisco.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>

#include "core/Errori.h"

namespace FileDisco {

namespace {

// ENOENT depends on the use: when reading, the file itself is missing; when writing, the file
// would be created, so what is missing is its folder.
int numeroErrore(int numeroSistema, Uso uso) {
    switch (numeroSistema) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return NumeroErrore::DiscoPieno;
        case EACCES:
        case EPERM:
        case EROFS:
            return NumeroErrore::AutorizzazioneNegata;
        case ENOENT:
            return uso == Uso::Lettura ? NumeroErrore::FileNonTrovato
                                       : NumeroErrore::PercorsoNonTrovato;
        case ENOTDIR:
            return NumeroErrore::PercorsoNonTrovato;
        default:
            return NumeroErrore::ErroreIO;
    }
}

// Callers pass errno as an argument, so it is copied before the text is built here and later calls
// cannot change it.
Errore fallito(int numeroSistema, const QString& percorso, Uso uso) {
    return Errore(
        numeroErrore(numeroSistema, uso),
        QStringLiteral("Impossibile %1 il file %2: %3")
            .arg(uso == Uso::Lettura ? QStringLiteral("leggere") : QStringLiteral("scrivere"),
                 QDir::toNativeSeparators(percorso), motivo(numeroSistema, percorso, uso)));
}

}  // namespace

QString motivo(int numeroSistema, const QString& percorso, Uso uso) {
    const QString cartella = QDir::toNativeSeparators(QFileInfo(percorso).absolutePath());
    const bool lettura = uso == Uso::Lettura;
    switch (numeroSistema) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("il disco è pieno");
        case EFBIG:
            return QStringLiteral("il file è troppo grande per questo disco");
        case EACCES:
        case EPERM:
            return lettura ? QStringLiteral("mancano i permessi per leggerlo")
                           : QStringLiteral("mancano i permessi per scrivere nella cartella %1")
                                 .arg(cartella);
        case EROFS:
            return QStringLiteral("il disco è in sola lettura");
        case ENOENT:
            return lettura ? QStringLiteral("il file non esiste")
                           : QStringLiteral("la cartella %1 non esiste").arg(cartella);
        case ENOTDIR:
            return QStringLiteral("il percorso non è valido: una sua parte non è una cartella");
        case EISDIR:
            return QStringLiteral("è una cartella, non un file");
        case ENAMETOOLONG:
            return QStringLiteral("il nome è troppo lungo");
        case ELOOP:
            return QStringLiteral("il percorso contiene troppi collegamenti");
        case EIO:
            return lettura ? QStringLiteral("errore del disco durante la lettura")
                           : QStringLiteral("errore del disco durante la scrittura");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("ci sono troppi file aperti");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("il file è in uso");
        default:
            return QStringLiteral("errore del sistema n. %1").arg(numeroSistema);
    }
}

// The result of write() can be ignored: a failure stays in errore_ and conferma() throws it.
void scriviIntero(const QString& percorso, const QByteArray& dati) {
    Scrittura s(percorso);
    s.write(dati);
    s.conferma();
}

void apri(QFile& file, const QString& percorso) {
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fallito(errno, percorso, Uso::Lettura);
    struct stat st {};
    // Opening a folder with O_RDONLY succeeds, so a folder has to be recognised here and not by
    // the open above.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // st starts zeroed, so when fstat itself fails S_ISDIR is false and errno is taken. It is
        // read before close(), which may change it.
        const int numero = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw fallito(numero, percorso, Uso::Lettura);
    }
    // With AutoCloseHandle the descriptor belongs to file once this succeeds; until then it is
    // closed here. QFile gives no errno of its own, hence the generic EIO.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw fallito(EIO, percorso, Uso::Lettura);
    }
}

Scrittura::Scrittura(const QString& percorso) : percorso_(percorso) {
    const QFileInfo info(percorso);
    // Refused at once: a rename over a folder would fail only at the end, after all the data had
    // been written. isDir() follows links, so a link to a folder is refused too.
    if (info.isDir()) throw fallito(EISDIR, percorso, Uso::Scrittura);
    // Through a link, the file it points to is the one written, as an editor does.
    const QString destinazione =
        info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    destinazione_ = QFile::encodeName(destinazione);
    // The folder is that of the real destination, because rename() cannot cross file systems. For
    // /a/lista.csv the pattern is /a/.lista.csv.XXXXXX, and mkstemp writes the name it chose over
    // the X's in this same buffer.
    provvisorio_ = QFile::encodeName(QFileInfo(destinazione).absolutePath() + QStringLiteral("/.") +
                                     info.fileName() + QStringLiteral(".XXXXXX"));
    fd_ = ::mkstemp(provvisorio_.data());
    if (fd_ < 0) throw fallito(errno, percorso, Uso::Scrittura);
    // The permissions of the file it replaces, or those of a new file.
    struct stat prima {};
    // mkstemp creates the file readable and writable by its owner alone, so without the fchmod
    // below a replaced file would lose its permissions.
    mode_t modo = 0;
    if (::stat(destinazione_.constData(), &prima) == 0) {
        modo = prima.st_mode & 07777;
    } else {
        // The mask can be read only by setting another one, so it is put back right away. With a
        // mask of 022 a new file gets 0644.
        const mode_t maschera = ::umask(0);
        ::umask(maschera);
        modo = 0666 & ~maschera;
    }
    // A constructor that throws never runs its destructor, so the descriptor and the temporary
    // file are released here.
    if (::fchmod(fd_, modo) != 0) {
        const int numero = errno;
        ::close(fd_);
        ::unlink(provvisorio_.constData());
        throw fallito(numero, percorso, Uso::Scrittura);
    }
    // write() refuses a device that is not open; opening the base class is what lets it reach
    // writeData().
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

Scrittura::~Scrittura() {
    // conferma() leaves fd_ at -1 whether it succeeds or throws, so nothing is closed or removed
    // twice.
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(provvisorio_.constData());
}

QString Scrittura::provvisorio() const {
    return QFile::decodeName(provvisorio_);
}

// The system may take fewer bytes than asked: of 10000 it may write 4096, and the loop goes on
// with the remaining 5904. After one failure every later call returns -1, so no data can follow a
// gap.
qint64 Scrittura::writeData(const char* p, qint64 quanti) {
    if (fd_ < 0 || errore_ != 0) return -1;
    qint64 resto = quanti;
    while (resto > 0) {
        const ssize_t n = ::write(fd_, p, static_cast<size_t>(resto));
        if (n < 0) {
            if (errno == EINTR) continue;
            errore_ = errno;
            setErrorString(motivo(errore_, percorso_, Uso::Scrittura));
            return -1;
        }
        p += n;
        resto -= n;
    }
    return quanti;
}

void Scrittura::conferma() {
    // Gives up the temporary file and returns the error for the caller to throw. The number comes
    // by value, so close() and unlink() cannot alter the reason reported.
    const auto annulla = [&](int numeroSistema) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        ::unlink(provvisorio_.constData());
        QIODevice::close();
        return fallito(numeroSistema, percorso_, Uso::Scrittura);
    };
    if (errore_ != 0) throw annulla(errore_);
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file. Syncing fd_ also covers what another writer put in the same file through
    // provvisorio().
    if (::fsync(fd_) != 0) throw annulla(errno);
    const int chiuso = ::close(fd_);
    // Cleared before the result is tested, so that annulla does not close the descriptor a second
    // time.
    fd_ = -1;
    if (chiuso != 0) throw annulla(errno);
    if (::rename(provvisorio_.constData(), destinazione_.constData()) != 0) throw annulla(errno);
    QIODevice::close();
    // The new name on the disk too; a folder that cannot be synced loses nothing written.
    const int dir = ::open(
        QFile::encodeName(QFileInfo(QFile::decodeName(destinazione_)).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Reads until the system reports the end instead of relying on the size from fstat, so a file that
// grows meanwhile is still read to its end. A file of 70000 bytes may come as 65536, then 4464,
// then 0.
QByteArray leggiIntero(const QString& percorso) {
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fallito(errno, percorso, Uso::Lettura);
    const auto errore = [&](int numeroSistema) {
        ::close(fd);
        return fallito(numeroSistema, percorso, Uso::Lettura);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw errore(errno);
    if (S_ISDIR(st.st_mode)) throw errore(EISDIR);
    QByteArray dati;
    char blocco[65536];
    for (;;) {
        const ssize_t n = ::read(fd, blocco, sizeof blocco);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw errore(errno);
        }
        if (n == 0) break;
        dati.append(blocco, n);
    }
    ::close(fd);
    return dati;
}

}  // namespace FileDisco
