/*
 * Sets up and resets what a test process runs in: a temporary program folder, settings of its own,
 * a fixed clock, scripted dialogs and, with CALZORIA_SERVER set, a PostgreSQL database of its own.
 * preparaProcesso comes first, before the application object, because Qt picks its platform when
 * that object is built. preparaApplicazione follows and installs the object that dialoghi returns;
 * azzera then gives a test an empty folder and database. A name in databaseProva is the sign that
 * a server is in use.
 */
#include "support/Fixture.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPalette>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdlib>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Impostazioni.h"
#include "core/Server.h"
#include "widgets/QtInteraction.h"

namespace Fixture {

namespace {
// Made at the first call and removed with its contents when the process's statics are destroyed.
QTemporaryDir& radice() {
    static QTemporaryDir dir;
    return dir;
}
// Not an owner: installInteraction takes the object over. It is null until preparaApplicazione has
// run, so dialoghi must not be called earlier.
ScriptedInteraction* gDialoghi = nullptr;
}  // namespace

QDateTime adesso() {
    return QDateTime(QDate(2026, 12, 15), QTime(10, 30, 0));
}

namespace {

// The database of this test process on the test server, and the server's own one that
// creates and drops it.
struct DatabaseProva {
    QString servizio;  // the connection string naming the server's database
    QString nome;
};
DatabaseProva& databaseProva() {
    static DatabaseProva d;
    return d;
}

bool comandoServer(const QString& conninfo, const QString& sql, bool muto = false) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
    }
    // libpq gives a connection object even when connecting fails, so the message can be read and
    // PQfinish is still due. The message belongs to the connection and must be read before that.
    if (!ok && !muto) qWarning("Server di prova: %s", PQerrorMessage(c));
    PQfinish(c);
    return ok;
}

void eliminaDatabaseProva() {
    const DatabaseProva& d = databaseProva();
    if (d.nome.isEmpty()) return;
    // PostgreSQL does not drop the database a session is connected to, so the command goes through
    // the server's own one. FORCE ends sessions still open on the test database, which would
    // otherwise block the drop.
    comandoServer(d.servizio,
                  QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(d.nome));
}

// With CALZORIA_SERVER set, the process works on a database of its own there, made now with
// the settings the program asks of a shop's database, and dropped when the process ends.
void preparaServer() {
    const QString testo = qEnvironmentVariable("CALZORIA_SERVER").trimmed();
    if (testo.isEmpty()) return;
    DatiServer s;
    try {
        s = leggiStringaServer(testo);
    } catch (const Errore& e) {
        qFatal("CALZORIA_SERVER: %s", qPrintable(e.descrizione()));
    }
    DatabaseProva& d = databaseProva();
    d.servizio = s.stringaConnessione();
    // The process number and eight random hex digits, as in calzoria_prova_4321_1a2b3c4d, keep
    // test processes running together on one server apart.
    d.nome = QStringLiteral("calzoria_prova_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // template0 is needed because PostgreSQL accepts an encoding or locale that differs from the
    // template's only when copying that one.
    if (!comandoServer(d.servizio,
                       QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' "
                                      "LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'")
                           .arg(d.nome)))
        qFatal("Impossibile creare il database di prova sul server %s",
               qPrintable(s.descrizione()));
    // The static in databaseProva was built before this registration, so at exit it is destroyed
    // only after the handler has read it.
    std::atexit(eliminaDatabaseProva);
    // From here the variable names the new database, and svuotaServer reads it back from there;
    // d.servizio keeps the connection that can drop it.
    s.database = d.nome;
    qputenv("CALZORIA_SERVER", s.stringaConnessione().toUtf8());
}

}  // namespace

bool suServer() {
    return !databaseProva().nome.isEmpty();
}

void svuotaServer() {
    if (!suServer()) return;
    DatiServer s = leggiStringaServer(qEnvironmentVariable("CALZORIA_SERVER"));
    // Both statements go in one PQexec call, which runs them as a single transaction, so a failure
    // leaves the old schema in place.
    comandoServer(s.stringaConnessione(),
                  QStringLiteral("DROP SCHEMA public CASCADE; CREATE SCHEMA public"));
}

void preparaProcesso() {
    // Settings paths are fixed by Qt at first use, so they are set before anything else.
    const QString root = radice().path();
    QDir().mkpath(root + QStringLiteral("/config"));
    QDir().mkpath(root + QStringLiteral("/programma"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root));
    qputenv("CALZORIA_DIR", QFile::encodeName(root + QStringLiteral("/programma")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Numbers and dates formatted with the default locale then come out the same on every machine.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    preparaServer();
}

namespace {
// A dark palette such as a desktop theme gives: light texts on dark grounds.
QPalette tavolozzaScura() {
    const QColor fondo(0x35, 0x35, 0x35), base(0x24, 0x24, 0x24), testo(0xee, 0xee, 0xee),
        spento(0x80, 0x80, 0x80);
    QPalette p(fondo);
    p.setColor(QPalette::Window, fondo);
    p.setColor(QPalette::WindowText, testo);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x2e, 0x2e, 0x2e));
    p.setColor(QPalette::ToolTipBase, fondo);
    p.setColor(QPalette::ToolTipText, testo);
    p.setColor(QPalette::PlaceholderText, spento);
    p.setColor(QPalette::Text, testo);
    p.setColor(QPalette::Button, fondo);
    p.setColor(QPalette::ButtonText, testo);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x55, 0x55));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x5c, 0xa8, 0xff));
    // The calls above name no group and so set the Disabled one too; the faint colour must come
    // after them or it would be overwritten.
    for (const QPalette::ColorRole ruolo :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, ruolo, spento);
    return p;
}
}  // namespace

void preparaApplicazione() {
    // The window suites run again with CALZORIA_TAVOLOZZA=scura, as under a dark desktop theme.
    if (qEnvironmentVariable("CALZORIA_TAVOLOZZA") == QLatin1String("scura"))
        QApplication::setPalette(tavolozzaScura());
    QApplication::setOrganizationName(QStringLiteral("Quintavo"));
    QApplication::setApplicationName(titoloApplicazione());
    caricaRisorse();
    auto seam = std::make_unique<ScriptedInteraction>();
    // The pointer is taken before the move, which leaves seam empty.
    gDialoghi = seam.get();
    installInteraction(std::move(seam));
    segnalaErroriDati();
    Orologio::fissa(adesso());
    QDir::setCurrent(cartella());
}

ScriptedInteraction& dialoghi() {
    return *gDialoghi;
}

QString cartella() {
    return cartellaProgramma();
}

void azzera() {
    QDir dir(cartella());
    dir.removeRecursively();
    QDir().mkpath(cartella());
    // The working directory was the folder just deleted, and a new one at the same path is another
    // directory to the system, so it has to be entered again.
    QDir::setCurrent(cartella());
    QFile::remove(fileImpostazioni());
    svuotaServer();
    // The clock and the flag below live as long as the process, so a value left by one test would
    // reach the next.
    Orologio::fissa(adesso());
    GiaAttivato = false;
}

void copiaInCartella(const QString& origine, const QString& nome) {
    // QFile::copy does not overwrite, so a file already there under that name has to go first.
    QFile::remove(cartella() + QLatin1Char('/') + nome);
    QFile::copy(origine, cartella() + QLatin1Char('/') + nome);
}

}  // namespace Fixture
