#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "shell/Guida.h"
#include "shell/MDIForm1.h"
#include "support/Fixture.h"

// "Aiuto", "Guida all'uso": the owner's guide, found where the build or an install lays it,
// handed to the desktop's browser. The browser is stood in for by a handler of file
// addresses, which records what the program asked to open.
class TestGuida : public QObject {
    Q_OBJECT
    QList<QUrl> aperti_;
    QTemporaryDir vuota_;  // a data folder without the guide
    // The build's own copy, laid out as an install's data folder.
    const QString costruita_ = qEnvironmentVariable("CALZORIA_CONDIVISI");

    static void datiDesktop(const QString& cartelle) {
        qputenv("XDG_DATA_DIRS", QFile::encodeName(cartelle));
    }
    static void scrivi(const QString& percorso, const QByteArray& testo) {
        QDir().mkpath(QFileInfo(percorso).path());
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }

public slots:
    void apri(const QUrl& indirizzo) { aperti_ << indirizzo; }

private slots:
    void initTestCase() {
        QVERIFY(!costruita_.isEmpty());
        // The user's own data folder could hold an installed guide: it is kept out.
        qputenv("XDG_DATA_HOME", QFile::encodeName(vuota_.path()));
    }
    void init() {
        Fixture::azzera();
        aperti_.clear();
        datiDesktop(costruita_);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "apri");
    }
    void cleanup() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        VERIFICA_DIALOGHI();
    }

    // The entry heads the menu; the two old entries keep their places and their message.
    void voceDelMenu() {
        MDIForm1 w;
        auto* aiuto = w.findChild<QMenu*>(QStringLiteral("ID_Aiuto_menu"));
        QVERIFY(aiuto);
        QStringList voci;
        for (QAction* a : aiuto->actions())
            voci << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(voci,
                 (QStringList{u"ID_Guida"_qs, u"-"_qs, u"ID_Documentazione"_qs, u"ID_Supporto"_qs,
                              u"-"_qs, u"ID_Informazioni"_qs, u"ID_Versione"_qs}));
        QAction* guida = w.comando(QStringLiteral("ID_Guida"));
        QCOMPARE(guida->text(), QStringLiteral("Guida all'uso"));

        guida->trigger();
        QCOMPARE(aperti_.size(), 1);
        QVERIFY(aperti_.first().isLocalFile());
        QCOMPARE(aperti_.first().toLocalFile(),
                 costruita_ + QStringLiteral("/calzoria/guida/index.html"));
        QFile pagina(aperti_.first().toLocalFile());
        QVERIFY(pagina.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(pagina.readAll())
                    .contains(QStringLiteral("<title>Calzoria – Guida all'uso</title>")));
    }

    // An install under any prefix is found from its executable's folder before the desktop's
    // data folders; a folder without the first page does not count.
    void dove_data() {
        QTest::addColumn<bool>("prefisso");  // <prefix>/share/calzoria/guida/index.html
        QTest::addColumn<bool>("desktop");   // <data folder>/calzoria/guida/index.html
        QTest::addColumn<QString>("trovata");
        QTest::newRow("installata") << true << true << "prefisso";
        QTest::newRow("solo nei dati del desktop") << false << true << "desktop";
        QTest::newRow("da nessuna parte") << false << false << "";
    }
    void dove() {
        QFETCH(bool, prefisso);
        QFETCH(bool, desktop);
        QFETCH(QString, trovata);
        QTemporaryDir radice;
        const QString bin = radice.filePath(QStringLiteral("opt/bin"));
        QDir().mkpath(bin);
        const QString dati = radice.filePath(QStringLiteral("dati"));
        const QHash<QString, QString> pagine{
            {QStringLiteral("prefisso"),
             radice.filePath(QStringLiteral("opt/share/calzoria/guida/index.html"))},
            {QStringLiteral("desktop"), dati + QStringLiteral("/calzoria/guida/index.html")}};
        if (prefisso) scrivi(pagine[QStringLiteral("prefisso")], "<html></html>");
        if (desktop) scrivi(pagine[QStringLiteral("desktop")], "<html></html>");
        // Where neither has a page, the folder without one is passed over.
        QDir().mkpath(radice.filePath(QStringLiteral("opt/share/calzoria/guida")));
        datiDesktop(dati);
        QCOMPARE(Guida::trova(bin), pagine.value(trovata));
    }

    // No guide anywhere: the owner is told where it was looked for, and nothing is opened.
    void mancante() {
        datiDesktop(vuota_.path());
        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.comando(QStringLiteral("ID_Guida"))->trigger();
        QVERIFY(aperti_.isEmpty());
        const auto& domanda = Fixture::dialoghi().asked().last();
        QCOMPARE(domanda.icon, MsgIcon::Exclamation);
        QVERIFY2(domanda.text.startsWith(
                     QStringLiteral("Impossibile trovare la guida all'uso. È stata cercata")),
                 qPrintable(domanda.text));
        QVERIFY(domanda.text.contains(vuota_.path() + QStringLiteral("/calzoria/guida")));
    }

    // A desktop that cannot open it (no browser: the test platform has none): the owner is
    // told which file to open by hand.
    void nessunBrowser() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("does not support .*openDocument")));
        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.comando(QStringLiteral("ID_Guida"))->trigger();
        const auto& domanda = Fixture::dialoghi().asked().last();
        QCOMPARE(domanda.icon, MsgIcon::Exclamation);
        QVERIFY2(domanda.text.startsWith(
                     QStringLiteral("Impossibile aprire la guida all'uso nel browser.")),
                 qPrintable(domanda.text));
        QVERIFY(domanda.text.contains(costruita_ + QStringLiteral("/calzoria/guida/index.html")));
    }

    // Every link of the guide leads somewhere: each section of the contents is there, and
    // every other file it names was shipped beside it.
    void collegamenti() {
        const QString cartella = costruita_ + QStringLiteral("/calzoria/guida");
        QFile pagina(cartella + QStringLiteral("/index.html"));
        QVERIFY(pagina.open(QIODevice::ReadOnly));
        const QString testo = QString::fromUtf8(pagina.readAll());
        QSet<QString> ancore;
        for (const auto& m :
             QRegularExpression(QStringLiteral("\\sid=\"([^\"]+)\"")).globalMatch(testo))
            ancore << m.captured(1);
        int interni = 0;
        const QRegularExpression collegamento(QStringLiteral("\\s(?:href|src)=\"([^\"]+)\""));
        for (const auto& m : collegamento.globalMatch(testo)) {
            const QString dove = m.captured(1);
            if (dove.startsWith(QLatin1Char('#'))) {
                ++interni;
                QVERIFY2(ancore.contains(dove.mid(1)), qPrintable(dove));
            } else {
                QVERIFY2(!dove.contains(QStringLiteral("://")), qPrintable(dove));  // offline
                QVERIFY2(QFile::exists(cartella + QLatin1Char('/') + dove), qPrintable(dove));
            }
        }
        QVERIFY(interni >= 10);  // the contents, at least
    }
};

CALZORIA_TEST_MAIN(TestGuida)
#include "tst_guida.moc"
