/*
 * Exercises the settings store and the choice of server through the program's free functions. Each
 * test starts from a reset fixture and a first set-up, writes by one route and reads by another.
 * LeggiImpostazione leaves its result in the shared variable ValoreImpostazione, which the next
 * read overwrites, while LeggiTesto returns the text itself. Several tests go round these
 * functions and delete, rewrite or edit the INI file at fileImpostazioni(), to show that the
 * readers depend on the file's content and not on who wrote it. The last tests parse server
 * strings and weigh the environment variable against the stored choice.
 */
#include <QFile>
#include <QSettings>

#include "core/Errori.h"
#include "core/Impostazioni.h"
#include "core/Server.h"
#include "support/Fixture.h"

// Qt Test runs each private slot as a separate test, with init and cleanup around it; a slot whose
// name ends in _data supplies the rows for the test of the same name, and init runs again for
// every row.
class TestImpostazioni : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The reset comes before the set-up because PrimaImpostazione leaves an existing key
        // alone: over the settings of an earlier test it would write nothing.
        Fixture::azzera();
        PrimaImpostazione();
    }
    // Qt Test calls this after a failed test too, so the check on the dialogs is not skipped when
    // a comparison returns early.
    void cleanup() { VERIFICA_DIALOGHI(); }

    void chiaveDalTitolo() {
        QCOMPARE(chiaveImpostazioni(), QStringLiteral("Software\\Quintavo\\Calzoria\\Settings"));
    }

    // The variable is loaded with an old value before each read, since a miss has to overwrite it:
    // otherwise a caller would take the previous setting for the one it asked for. Both kinds of
    // miss are tried, a missing name in an existing key and a missing key.
    void valoreMancanteLeggeTestoVuoto() {
        ValoreImpostazione = QStringLiteral("vecchio");
        LeggiImpostazione(chiaveImpostazioni(), QStringLiteral("NonEsiste"));
        // The type is checked as well as the text, because an invalid QVariant also converts to an
        // empty string and would pass the next line.
        QCOMPARE(ValoreImpostazione.typeId(), QMetaType::QString);
        QCOMPARE(ValoreImpostazione.toString(), QString());

        ValoreImpostazione = 42;
        LeggiImpostazione(QStringLiteral("Software\\Quintavo\\Altro\\Settings"),
                          QStringLiteral("Elimina"));
        QCOMPARE(ValoreImpostazione.toString(), QString());
    }

    void testoRiletto() {
        ScriviImpostazione(chiaveImpostazioni(), QStringLiteral("Stampa"), QStringLiteral("1"),
                           REG_SZ);
        LeggiImpostazione(chiaveImpostazioni(), QStringLiteral("Stampa"));
        QCOMPARE(ValoreImpostazione.toString(), QStringLiteral("1"));
        // Accented text and a value holding a NUL: the text before the NUL comes back.
        ScriviTesto(QStringLiteral("Path Interno"), QStringLiteral("/home/negozio/copie è"));
        QCOMPARE(LeggiTesto(QStringLiteral("Path Interno")),
                 QStringLiteral("/home/negozio/copie è"));
        // Eleven characters are written, five of them before the NUL, and those five are what
        // comes back.
        ScriviTesto(QStringLiteral("CarattereNome"),
                    QStringLiteral("Arial") + QChar(0) + QStringLiteral("resto"));
        QCOMPARE(LeggiTesto(QStringLiteral("CarattereNome")), QStringLiteral("Arial"));
    }

    void tipiNonTesto() {
        ScriviImpostazione(chiaveImpostazioni(), QStringLiteral("Numero"), 5, REG_DWORD);
        LeggiImpostazione(chiaveImpostazioni(), QStringLiteral("Numero"));
        // toInt() would accept the text "5" too, so the type is what shows that a number was
        // stored and read as a number.
        QCOMPARE(ValoreImpostazione.typeId(), QMetaType::Int);
        QCOMPARE(ValoreImpostazione.toInt(), 5);
        // A reader that wants text gets the decimal text.
        QCOMPARE(LeggiTesto(QStringLiteral("Numero")), QStringLiteral("5"));

        // The sign has to survive 32-bit storage: read back as unsigned, -7 would become
        // 4294967289.
        ScriviImpostazione(chiaveImpostazioni(), QStringLiteral("Negativo"), -7, REG_DWORD);
        LeggiImpostazione(chiaveImpostazioni(), QStringLiteral("Negativo"));
        QCOMPARE(ValoreImpostazione.toInt(), -7);

        // ScriviImpostazione writes nothing for a type other than text and number, so the raw
        // writer puts the bytes there. A binary value then reads as empty text, and the "x" set
        // beforehand shows that the variable was really replaced.
        ScriviValoreGrezzo(chiaveImpostazioni(), QStringLiteral("Binario"),
                           QByteArray("\x01\x02", 2));
        ValoreImpostazione = QStringLiteral("x");
        LeggiImpostazione(chiaveImpostazioni(), QStringLiteral("Binario"));
        QCOMPARE(ValoreImpostazione.toString(), QString());

        // From a list of strings a reader that wants text gets the first one, not the two joined.
        ScriviValoreGrezzo(chiaveImpostazioni(), QStringLiteral("Multi"),
                           QStringList{QStringLiteral("primo"), QStringLiteral("secondo")});
        QCOMPARE(LeggiTesto(QStringLiteral("Multi")), QStringLiteral("primo"));

        // Types other than text and number write nothing.
        ScriviImpostazione(chiaveImpostazioni(), QStringLiteral("Altro"), QStringLiteral("1"),
                           REG_BINARY);
        QCOMPARE(LeggiTesto(QStringLiteral("Altro")), QString());
    }

    void scritturaNonCreaLaChiave() {
        const QString altra = QStringLiteral("Software\\Quintavo\\Prova\\Settings");
        // Writing does not create the key: the value is dropped without an error until CreaChiave
        // has run. Code that stores under a new key must therefore create it first, as the second
        // half of this test does.
        ScriviImpostazione(altra, QStringLiteral("Elimina"), QStringLiteral("1"));
        QVERIFY(!EsisteChiave(altra));
        LeggiImpostazione(altra, QStringLiteral("Elimina"));
        QCOMPARE(ValoreImpostazione.toString(), QString());
        CreaChiave(altra);
        QVERIFY(EsisteChiave(altra));
        CreaChiave(altra);  // a second time changes nothing
        ScriviImpostazione(altra, QStringLiteral("Elimina"), QStringLiteral("1"));
        LeggiImpostazione(altra, QStringLiteral("Elimina"));
        QCOMPARE(ValoreImpostazione.toString(), QStringLiteral("1"));
    }

    void primaImpostazione_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("valore");
        QTest::newRow("Elimina") << "Elimina"
                                 << "1";
        QTest::newRow("Aggiungi") << "Aggiungi"
                                  << "0";
        QTest::newRow("About") << "About"
                               << "1";
        QTest::newRow("Uscita") << "Uscita"
                                << "1";
        QTest::newRow("Stampa") << "Stampa"
                                << "1";
        QTest::newRow("OnPassword") << "OnPassword"
                                    << "0";
        QTest::newRow("Password") << "Password"
                                  << "";
        QTest::newRow("Conferma") << "Conferma"
                                  << "1";
        QTest::newRow("Porta COM mancante") << "Porta COM"
                                            << "";
    }
    // init has already made the key, so the file has to go before PrimaImpostazione can be seen at
    // work. Its result is true when it wrote the first-time values and false when it found the key
    // there.
    void primaImpostazione() {
        QFETCH(QString, nome);
        QFETCH(QString, valore);
        // The key deleted by hand: the next set-up writes the first-time values again.
        QFile::remove(fileImpostazioni());
        QVERIFY(!EsisteChiave(chiaveImpostazioni()));
        QVERIFY(PrimaImpostazione());
        QCOMPARE(LeggiTesto(nome), valore);
    }

    void chiaveEsistenteNonToccata() {
        // "0" differs from the first-time value "1" of the same entry, so a set-up that wrote over
        // the existing key would show.
        ScriviTesto(QStringLiteral("Elimina"), QStringLiteral("0"));
        ScriviTesto(QStringLiteral("Password"), QStringLiteral("segreta"));
        QVERIFY(!PrimaImpostazione());
        QCOMPARE(LeggiTesto(QStringLiteral("Elimina")), QStringLiteral("0"));
        QCOMPARE(LeggiTesto(QStringLiteral("Password")), QStringLiteral("segreta"));
    }

    void fileLeggibileDaChiunqueLoApra() {
        // The store is a plain INI file: a value set by hand is read as text.
        {
            // The block ends the life of the QSettings object, whose destructor writes pending
            // changes to the file before LeggiTesto reads it.
            QSettings s(fileImpostazioni(), QSettings::IniFormat);
            s.setValue(QStringLiteral("Software/Quintavo/Calzoria/Settings/Porta COM"),
                       QStringLiteral("3"));
        }
        QCOMPARE(LeggiTesto(QStringLiteral("Porta COM")), QStringLiteral("3"));
    }

    // A settings file written by hand, or by an older version, holds no marker entry: its key
    // exists all the same, and the first set-up leaves it alone (the start-up password stays
    // on). Values with a comma are one text, before and after the program writes the file.
    void fileScrittoAMano_data() {
        // Both rows hold the same five entries. In the first the whole key is the section name; in
        // the second the section is its first part, the rest stands before each name and a space
        // is written %20. The C++ escapes halve once in the source and once in the INI reader:
        // C:\\\\Font here is C:\\Font in the file and C:\Font when read.
        QTest::addColumn<QByteArray>("contenuto");
        QTest::newRow("sezione della chiave") << QByteArray(
            "[Software\\Quintavo\\Calzoria\\Settings]\nOnPassword=1\n"
            "Password=segreta\nPath Interno=/home/a,b\nPath Esterno=a, b ,c\n"
            "CarattereNome=C:\\\\Font,Arial\n");
        QTest::newRow("come la scrive il programma") << QByteArray(
            "[Software]\nQuintavo\\Calzoria\\Settings\\OnPassword=1\n"
            "Quintavo\\Calzoria\\Settings\\Password=segreta\n"
            "Quintavo\\Calzoria\\Settings\\Path%20Interno=/home/a,b\n"
            "Quintavo\\Calzoria\\Settings\\Path%20Esterno=a, b ,c\n"
            "Quintavo\\Calzoria\\Settings\\CarattereNome=C:\\\\Font,Arial\n");
    }
    void fileScrittoAMano() {
        QFETCH(QByteArray, contenuto);
        QFile f(fileImpostazioni());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenuto);
        f.close();
        QVERIFY(EsisteChiave(chiaveImpostazioni()));
        QVERIFY(!PrimaImpostazione());
        // QCOMPARE returns from the lambda alone, so a failure in the first call is recorded while
        // the test goes on to the write and the second call.
        const auto verifica = [] {
            QCOMPARE(LeggiTesto(QStringLiteral("OnPassword")), QStringLiteral("1"));
            QCOMPARE(LeggiTesto(QStringLiteral("Password")), QStringLiteral("segreta"));
            // This entry is not in the hand-written file. A first-time value of "1" here would
            // mean that the set-up had written into a key it should have left alone.
            QCOMPARE(LeggiTesto(QStringLiteral("Elimina")), QString());
            QCOMPARE(LeggiTesto(QStringLiteral("Path Interno")), QStringLiteral("/home/a,b"));
            // An unquoted comma makes an INI reader such as QSettings split the value into a list
            // and drop the blanks around the parts, so this value checks that the text comes back
            // with its spaces.
            QCOMPARE(LeggiTesto(QStringLiteral("Path Esterno")), QStringLiteral("a, b ,c"));
            QCOMPARE(LeggiTesto(QStringLiteral("CarattereNome")), QStringLiteral("C:\\Font,Arial"));
        };
        verifica();
        // The program writes the whole file again when it stores a value.
        ScriviTesto(QStringLiteral("Porta COM"), QStringLiteral("2"));
        verifica();
        QCOMPARE(LeggiTesto(QStringLiteral("Porta COM")), QStringLiteral("2"));
    }
    // The server named by the environment variable, in libpq's form; a password is refused,
    // so that it never sits in an environment or a script.
    void stringaServer_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("descrizione");  // empty: refused
        QTest::newRow("tutto") << QStringLiteral(
                                      "host=127.0.0.1 port=5433 dbname=negozio user=cassa1")
                               << QStringLiteral("cassa1@127.0.0.1:5433/negozio");
        // The keys may come in any order; without a port 5432 is taken, and without a user the
        // description has no part before the "@".
        QTest::newRow("porta predefinita") << QStringLiteral("dbname=negozio host=server")
                                           << QStringLiteral("server:5432/negozio");
        // libpq quoting: a value with a space stands between single quotes, and a quote inside it
        // is written with a backslash, so 'l\'arco' reads as l'arco.
        QTest::newRow("apici") << QStringLiteral("host='/tmp/pg sock' dbname='l\\'arco'")
                               << QStringLiteral("/tmp/pg sock:5432/l'arco");
        QTest::newRow("password") << QStringLiteral("host=a dbname=b password=segreta")
                                  << QString();
        QTest::newRow("chiave ignota") << QStringLiteral("host=a dbname=b sslcert=x") << QString();
        QTest::newRow("senza database") << QStringLiteral("host=a") << QString();
        // 99999 is above 65535, the highest TCP port.
        QTest::newRow("porta sbagliata")
            << QStringLiteral("host=a dbname=b port=99999") << QString();
        QTest::newRow("apice aperto") << QStringLiteral("host='a dbname=b") << QString();
    }
    // One body serves both outcomes. If a string that should be refused is parsed, the comparison
    // with the empty description fails; if a good one is refused, the catch block fails and prints
    // the reason.
    void stringaServer() {
        QFETCH(QString, testo);
        QFETCH(QString, descrizione);
        try {
            const DatiServer s = leggiStringaServer(testo);
            QCOMPARE(s.descrizione(), descrizione);
            // Read back from its own connection string, it is the same server.
            QCOMPARE(leggiStringaServer(s.stringaConnessione()), s);
        } catch (const Errore& e) {
            QVERIFY2(descrizione.isEmpty(), qPrintable(e.descrizione()));
            // The refusal must not repeat the password, since the message may be shown or copied
            // elsewhere.
            QVERIFY(!e.descrizione().contains(QStringLiteral("segreta")));
        }
    }

    // Without the variable the settings choose; with it set empty, the files.
    void serverDalleImpostazioni() {
        // qgetenv gives an empty array both for a variable that is not set and for one set empty.
        // The two mean different things to serverScelto, so whether it was set is kept apart.
        const QByteArray prima = qgetenv("CALZORIA_SERVER");
        const bool cera = qEnvironmentVariableIsSet("CALZORIA_SERVER");
        qunsetenv("CALZORIA_SERVER");
        QVERIFY(!serverScelto());
        DatiServer s{QStringLiteral("negozio.lan"), 5434, QStringLiteral("calzoria"),
                     QStringLiteral("retro")};
        scriviServerScelto(s);
        QCOMPARE(serverScelto(), std::optional<DatiServer>(s));
        // The server stored two lines above is still in the settings: the variable, though empty,
        // takes precedence over it. With the variable removed, the stored choice would count
        // again.
        qputenv("CALZORIA_SERVER", "");
        QVERIFY(!serverScelto());
        qunsetenv("CALZORIA_SERVER");
        scriviServerScelto(std::nullopt);
        QVERIFY(!serverScelto());
        if (cera) qputenv("CALZORIA_SERVER", prima);
    }
};

CALZORIA_TEST_MAIN(TestImpostazioni)
#include "tst_impostazioni.moc"
