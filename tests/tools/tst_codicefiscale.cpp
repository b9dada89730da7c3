/*
 * Checks the computing of the Italian fiscal code twice over, by fixed rows with known results and
 * by random people compared with a second implementation kept here, and then drives the window
 * that asks for the data. The window tests type into boxes found by object name and read back
 * texts, colours, beeps and the questions recorded by the scripted seam. An answer has to be
 * queued before the action that raises its question, because the question is answered while that
 * action is still running. The municipality archive is made once at the start and shared by the
 * tests, so a test that removes it has to make it again.
 */
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextStream>

#include "core/Impostazioni.h"
#include "data/Schema.h"
#include "support/Fixture.h"
#include "tools/CodiceFiscale.h"

namespace {

// A second, separate reading of the rule, written from the published tables of values
// rather than from the strings of pairs the program uses, to check it on random people.
QString codiceAtteso(const QString& cognome, const QString& nomi, const QDate& d, bool donna,
                     const QString& comune) {
    // Looked up after toUpper(), so capitals are enough. It holds grave and acute vowels but no Ü
    // or Ç: a letter outside the table is dropped by the A to Z filter, so random names may use
    // just the accents listed here.
    static const QHash<QChar, QChar> accentate = {
        {u'À', u'A'}, {u'Á', u'A'}, {u'È', u'E'}, {u'É', u'E'}, {u'Ì', u'I'},
        {u'Í', u'I'}, {u'Ò', u'O'}, {u'Ó', u'O'}, {u'Ù', u'U'}, {u'Ú', u'U'}};
    // Splits a name into consonants and vowels, each kept in the order written. D'Angelo gives
    // DNGL and AEO. The results are appended, so the caller has to pass empty strings.
    const auto parti = [&](const QString& s, QString& consonanti, QString& vocali) {
        for (QChar c : s.toUpper()) {
            c = accentate.value(c, c);
            // Blanks, apostrophes and digits go here, so a surname of two words is read as one run
            // of letters.
            if (c < u'A' || c > u'Z') continue;
            (QStringLiteral("AEIOU").contains(c) ? vocali : consonanti) += c;
        }
    };
    QString c, v, codice;
    parti(cognome, c, v);
    // Consonants first, then vowels, then X as filler: Fò gives F + O + XXX, cut to FOX, and an
    // empty surname gives XXX.
    codice += (c + v + QStringLiteral("XXX")).left(3);
    // Both strings still hold the surname's letters, and parti() would add the names after them.
    c.clear();
    v.clear();
    parti(nomi, c, v);
    // With four or more consonants the names give the first, third and fourth: Anna Maria has
    // NNMR, hence NMR. With three or fewer they follow the surname's rule, so Luca gives LC + U.
    codice += c.size() > 3 ? QString(c[0]) + c[2] + c[3] : (c + v + QStringLiteral("XXX")).left(3);
    // The padding keeps two digits for the first years of a century: 2000 gives 0, written 00. The
    // century itself is lost, so 1912 and 2012 are written alike.
    codice += QString::number(d.year() % 100).rightJustified(2, u'0');
    // One letter for each month, January first: February is B and December is T. The date has to
    // be valid, or the index falls outside the string.
    codice += QStringLiteral("ABCDEHLMPRST")[d.month() - 1];
    // A woman's day is raised by 40, which is how the code carries the sex: the 29th becomes 69
    // and the 5th becomes 45.
    codice += QString::number(d.day() + (donna ? 40 : 0)).rightJustified(2, u'0');
    // With a four-character municipality code the text is now 3 + 3 + 2 + 1 + 2 + 4 = 15
    // characters long, which the loop below counts on.
    codice += comune;
    // Values for the odd places, counting from one. They follow no formula, so they are looked up
    // by the digit or by the letter's place in the alphabet.
    static const int dispariCifre[] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21};
    static const int dispariLettere[] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                         20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar ch = codice[i];
        const bool cifra = ch.isDigit();
        const int n = cifra ? ch.digitValue() : ch.unicode() - u'A';
        // Index 0 is the first place, so an even i means an odd place and takes the tables. The
        // other places add the plain value: a digit counts as itself, a letter from A = 0.
        somma += i % 2 == 0 ? (cifra ? dispariCifre[n] : dispariLettere[n]) : n;
    }
    // The remainder picks the check letter. For CCCFBA85D03L219 the sum is 93, and 93 % 26 = 15
    // gives P.
    return codice + QChar(u'A' + somma % 26);
}

// Finds a box by its object name, and gives null if the window has none so named. The names are
// therefore a contract with the window: renaming a box there means renaming it here.
QLineEdit* box(QWidget* w, const char* nome) {
    return w->findChild<QLineEdit*>(QString::fromLatin1(nome));
}
QPushButton* pulsante(QWidget* w, const char* nome) {
    return w->findChild<QPushButton*>(QString::fromLatin1(nome));
}
// Reads the colour from the widget's own palette, not from the painted pixels.
QColor coloreTesto(QLineEdit* b) {
    return b->palette().color(QPalette::Text);
}
// The two states of the text: black when the value is accepted, dark red when it is not. They are
// compared exactly, so another shade in the window fails the tests.
const QColor kNero(0, 0, 0);
const QColor kRossoScuro(128, 0, 0);

}  // namespace

// The private slots are the tests, run by QTest in the order they are declared. A slot ending in
// _data fills the rows for the test of the same name, while initTestCase() and cleanup() are
// called by the framework. The helpers stay outside the slots section so that they are not run as
// tests.
class TestCodiceFiscale : public QObject {
    Q_OBJECT

    std::unique_ptr<CodiceFiscale> finestra() {
        // Opens a fresh window for each test and waits until it is active, since the typing and
        // focus checks need real focus. The caller owns it, and it is destroyed when the test
        // returns. Anything the window asks while opening needs its answer queued before this
        // call.
        auto w = std::make_unique<CodiceFiscale>();
        w->show();
        w->activateWindow();
        // QVERIFY returns without a value, so it cannot be used in a function that returns a
        // window. qFail records the failure and the test goes on with the window.
        if (!QTest::qWaitForWindowActive(w.get()))
            QTest::qFail("finestra non attiva", __FILE__, __LINE__);
        return w;
    }
    // The orders in which key presses and releases can reach the box. The same name has to come
    // out of each of them.
    enum class Battitura {
        Semplice,     // each key let go before the next
        ConShift,     // capitals typed holding Shift, let go after the letter
        Sovrapposta,  // each key let go only once the next is down, as fast typists do
    };
    // Types into the municipality box key by key, as a person does.
    static void scrivi(QWidget* w, const QString& testo,
                       Battitura battitura = Battitura::Semplice) {
        // Sends presses and releases separately, which QTest::keyClicks() cannot do, and carries
        // each character as the event's text with no key code. An empty text sends no keys and
        // just moves the focus to the box.
        QLineEdit* comune = box(w, "Comune");
        comune->setFocus();
        const auto tasto = [&](QTest::KeyAction azione, QChar c, Qt::KeyboardModifiers mod) {
            QTest::sendKeyEvent(azione, comune, Qt::Key_unknown, QString(c), mod);
        };
        // Key by key with its text, accented letters too.
        QChar giu;
        // The key still held down in overlapped typing, null when there is none. For "roma" the
        // order is r down, o down, r up, m down, o up, a down, m up, a up.
        for (const QChar c : testo) {
            // Shift goes with capitals alone: for "Roma" it is pressed and released around the R,
            // and the other letters go without it.
            const bool shift = battitura == Battitura::ConShift && c.isUpper();
            if (shift)
                QTest::sendKeyEvent(QTest::Press, comune, Qt::Key_Shift, QString(),
                                    Qt::ShiftModifier);
            tasto(QTest::Press, c, shift ? Qt::ShiftModifier : Qt::NoModifier);
            if (battitura == Battitura::Sovrapposta) {
                // The previous key is released after the new one is down, so its release arrives
                // when the box already holds the next letter.
                if (!giu.isNull()) tasto(QTest::Release, giu, Qt::NoModifier);
                giu = c;
                continue;
            }
            tasto(QTest::Release, c, shift ? Qt::ShiftModifier : Qt::NoModifier);
            if (shift)
                QTest::sendKeyEvent(QTest::Release, comune, Qt::Key_Shift, QString(),
                                    Qt::NoModifier);
        }
        // The last key has no successor to release it, so it is let go here. In the other two ways
        // of typing giu stays null and nothing is sent.
        if (!giu.isNull()) tasto(QTest::Release, giu, Qt::NoModifier);
    }

private slots:
    // Starts from an empty program folder and makes the archive that the municipality box looks
    // names up in. This runs once, not before each test.
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
    }
    // Runs after every test and every data row. It also empties the seam's records, so that each
    // test can count its questions from zero.
    void cleanup() { VERIFICA_DIALOGHI(); }

    // The whole sixteen characters are compared, check letter included. Each row is named after
    // the part of the rule it exercises.
    void codiciNoti_data() {
        QTest::addColumn<QString>("cognome");
        QTest::addColumn<QString>("nomi");
        QTest::addColumn<QDate>("nascita");
        QTest::addColumn<QString>("sesso");
        QTest::addColumn<QString>("comune");
        QTest::addColumn<QString>("codice");
        // Published examples.
        QTest::newRow("uomo") << "Caccamo"
                              << "Fabio" << QDate(1985, 4, 3) << "M"
                              << "L219"
                              << "CCCFBA85D03L219P";
        QTest::newRow("donna, dicembre") << "Martini"
                                         << "Maria" << QDate(1983, 12, 16) << "F"
                                         << "A269"
                                         << "MRTMRA83T56A269B";
        // Two consonants and a vowel: Yuuki has Y, K and then U, U, I, hence YKU. The woman's day
        // 28 becomes 68.
        QTest::newRow("donna, vocali nel nome") << "Takakura"
                                                << "Yuuki" << QDate(1987, 2, 28) << "F"
                                                << "L219"
                                                << "TKKYKU87B68L219F";
        // Six consonants, LSSNDR, of which the second is skipped: LSN.
        QTest::newRow("quattro consonanti nel nome") << "Gomba"
                                                     << "Alessandro" << QDate(1984, 1, 5) << "M"
                                                     << "G674"
                                                     << "GMBLSN84A05G674H";
        QTest::newRow("cognome di due parole") << "Ait Hadda"
                                               << "Saad" << QDate(1995, 9, 8) << "M"
                                               << "Z330"
                                               << "THDSDA95P08Z330H";
        QTest::newRow("anno 2000") << "Moreno"
                                   << "Luca" << QDate(2000, 1, 1) << "M"
                                   << "H501"
                                   << "MRNLCU00A01H501J";
        QTest::newRow("nata all'estero") << "Rossi"
                                         << "Maria" << QDate(1990, 9, 10) << "F"
                                         << "Z258"
                                         << "RSSMRA90P50Z258M";
        QTest::newRow("ottobre") << "Panella"
                                 << "Michele" << QDate(1979, 10, 27) << "M"
                                 << "I158"
                                 << "PNLMHL79R27I158P";
        QTest::newRow("settembre") << "Quatrini"
                                   << "Dario" << QDate(1971, 9, 13) << "M"
                                   << "G388"
                                   << "QTRDRA71P13G388J";
        QTest::newRow("nomi stranieri") << "Belousovs"
                                        << "Olegs" << QDate(1984, 3, 22) << "M"
                                        << "Z145"
                                        << "BLSLGS84C22Z145O";
        // Apostrophes, blanks, accents, short names and leap days, by the rule's own steps.
        QTest::newRow("apostrofo, due nomi, 29 febbraio")
            << "D'Angelo"
            << "Anna Maria" << QDate(1996, 2, 29) << "F"
            << "F839"
            << "DNGNMR96B69F839D";
        QTest::newRow("apostrofo e spazio, anno 2000 bisestile")
            << "Dell'Acqua"
            << "Gian Luca" << QDate(2000, 2, 29) << "M"
            << "H501"
            << "DLLGLC00B29H501A";
        // The sex is given as a small "f", and has to raise the day all the same: 5 becomes 45.
        QTest::newRow("accenti, giorno 5 di una donna") << "Fò"
                                                        << "Nicolò" << QDate(1962, 7, 5) << "f"
                                                        << "D612"
                                                        << "FOXNCL62L45D612N";
        QTest::newRow("nomi di due lettere, giorno 31") << "Re"
                                                        << "Al" << QDate(1999, 12, 31) << "M"
                                                        << "F205"
                                                        << "REXLAX99T31F205M";
        QTest::newRow("nomi corti di una donna") << "Hu"
                                                 << "Li" << QDate(2004, 1, 1) << "F"
                                                 << "Z210"
                                                 << "HUXLIX04A41Z210B";
        // The surname keeps its first three consonants however many follow, while the names, which
        // have more than three, skip the second: M, S, S, M gives MSM.
        QTest::newRow("nomi lunghi") << "Berlusconi Brambilla"
                                     << "Massimiliano Giuseppe" << QDate(1936, 1, 31) << "M"
                                     << "F205"
                                     << "BRLMSM36A31F205T";
        QTest::newRow("1912 bisestile") << "Lo"
                                        << "Ida" << QDate(1912, 2, 29) << "F"
                                        << "H501"
                                        << "LOXDIA12B69H501K";
    }
    void codiciNoti() {
        QFETCH(QString, cognome);
        QFETCH(QString, nomi);
        QFETCH(QDate, nascita);
        QFETCH(QString, sesso);
        QFETCH(QString, comune);
        QFETCH(QString, codice);
        QCOMPARE(CalcoloCodFis(cognome, nomi, nascita, sesso, comune), codice);
    }

    // Three letters of the surname and of the names, from published examples.
    void treLettere_data() {
        // The surname's letters and the names' letters are written together, three and three.
        QTest::addColumn<QString>("cognome");
        QTest::addColumn<QString>("nomi");
        QTest::addColumn<QString>("lettere");
        QTest::newRow("Rossi Vincenzo") << "Rossi"
                                        << "Vincenzo"
                                        << "RSSVCN";
        // Exactly three consonants, M, R and T, are taken as they stand; the skipping starts at
        // four.
        QTest::newRow("Riva Marta") << "Riva"
                                    << "Marta"
                                    << "RVIMRT";
        // Surname and names differ here: Giordano has four consonants, GRDN, and still gives the
        // first three.
        QTest::newRow("Giordano Sara") << "Giordano"
                                       << "Sara"
                                       << "GRDSRA";
        QTest::newRow("Fo Giovanni") << "Fo"
                                     << "Giovanni"
                                     << "FOXGNN";
        QTest::newRow("vuoti") << ""
                               << ""
                               << "XXXXXX";
        QTest::newRow("Julea Luca") << "Julea"
                                    << "Luca"
                                    << "JLULCU";
        QTest::newRow("minuscole e spazi") << "  de luca "
                                           << " maria  grazia"
                                           << "DLCMGR";
        QTest::newRow("solo segni") << "'' --"
                                    << "1234"
                                    << "XXXXXX";
        // The ç has to count as C: François then has F, R, N, C, S and gives FNC. Were it dropped,
        // the result would be FNS. The ü changes nothing, since Müller has three consonants
        // without it.
        QTest::newRow("dieresi e cediglia") << "Müller"
                                            << "François"
                                            << "MLLFNC";
    }
    void treLettere() {
        QFETCH(QString, cognome);
        QFETCH(QString, nomi);
        QFETCH(QString, lettere);
        // Date, sex and municipality are fixed fillers, because the first six characters depend on
        // the names alone.
        QCOMPARE(CalcoloCodFis(cognome, nomi, QDate(1970, 1, 1), QStringLiteral("M"),
                               QStringLiteral("H501"))
                     .left(6),
                 lettere);
    }

    // Five hundred people made up at random against the second reading of the rule.
    void personeACaso() {
        // The municipality codes come from the program's own embedded list, so the random people
        // are born in places it really holds.
        QFile csv(QStringLiteral(":/comuni.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QTextStream in(&csv);
        // The first line holds the headings.
        in.readLine();
        QStringList codici;
        while (!in.atEnd()) {
            const QString riga = in.readLine();
            // Fields are separated by semicolons and counted from zero, so 2 is the third one, the
            // municipality code.
            if (!riga.isEmpty()) codici << riga.section(u';', 2, 2);
        }
        // Guards against a list cut short or read wrongly, which would leave few codes, or none,
        // to draw from.
        QVERIFY(codici.size() > 7000);

        // Vowels appear more than once and are therefore drawn more often, which gives more names
        // that are short of consonants. The accented letters are all known to codiceAtteso().
        const QString lettere = QStringLiteral("abcdefghijklmnopqrstuvwxyzAEIOUaeiou' àèéìòù");
        // The seed is fixed, so every run makes the same people and a failure can be repeated. An
        // added or removed draw changes all the people after it.
        QRandomGenerator caso(20260515);
        const auto parola = [&]() {
            QString s;
            // The upper bound is excluded, so a word has 0 to 15 characters. Empty words and words
            // made of blanks are possible, and have to give XXX.
            const int n = caso.bounded(0, 16);
            for (int i = 0; i < n; ++i)
                s += lettere[caso.bounded(static_cast<int>(lettere.size()))];
            return s;
        };
        const QDate inizio(1900, 1, 1);
        for (int i = 0; i < 500; ++i) {
            const QString cognome = parola();
            const QString nomi = parola();
            // One in ten born on a leap day.
            const QDate nascita = i % 10 == 0 ? QDate(1904 + 4 * caso.bounded(0, 31), 2, 29)
                                              : inizio.addDays(caso.bounded(0, 47000));
            const bool donna = caso.bounded(2) == 1;
            const QString comune = codici[caso.bounded(static_cast<int>(codici.size()))];
            // Some of the women are passed with a small "f", while codiceAtteso() takes a plain
            // flag and knows nothing of the spelling.
            const QString sesso = donna ? (i % 7 == 0 ? QStringLiteral("f") : QStringLiteral("F"))
                                        : QStringLiteral("M");
            const QString calcolato = CalcoloCodFis(cognome, nomi, nascita, sesso, comune);
            QCOMPARE(calcolato.size(), 16);
            // The message carries all the input as well as both codes, enough to write the failing
            // person down as a fixed row.
            QVERIFY2(calcolato == codiceAtteso(cognome, nomi, nascita, donna, comune),
                     qPrintable(QStringLiteral("%1 / %2 / %3 / %4 / %5: %6 invece di %7")
                                    .arg(cognome, nomi, nascita.toString(Qt::ISODate), sesso,
                                         comune, calcolato,
                                         codiceAtteso(cognome, nomi, nascita, donna, comune))));
        }
    }

    // Checks the state before any typing: M chosen out of two entries, a result that cannot be
    // typed over, and a limit on the municipality's length. The names passed in from outside have
    // to land in their own boxes.
    void finestraAperta() {
        auto w = finestra();
        QCOMPARE(w->objectName(), QStringLiteral("CodiceFiscale"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Codice fiscale..."));
        QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("Sesso"))->currentText(),
                 QStringLiteral("M"));
        QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("Sesso"))->count(), 2);
        QVERIFY(box(w.get(), "Risultato")->isReadOnly());
        QCOMPARE(box(w.get(), "Comune")->maxLength(), 40);
        w->impostaNominativo(QStringLiteral("Rossi"), QStringLiteral("Mario"));
        QCOMPARE(box(w.get(), "Cognome")->text(), QStringLiteral("Rossi"));
        QCOMPARE(box(w.get(), "Nome")->text(), QStringLiteral("Mario"));
    }

    // Typing forward completes the name with the tail selected; deleting never completes.
    void completamentoComune() {
        auto w = finestra();
        QLineEdit* comune = box(w.get(), "Comune");
        // Two letters are completed to a whole name, and province and code are filled at once for
        // that name, before the user has confirmed it.
        scrivi(w.get(), QStringLiteral("ro"));
        QCOMPARE(comune->text(), QStringLiteral("ROANA"));
        QCOMPARE(comune->selectedText(), QStringLiteral("ANA"));
        QCOMPARE(box(w.get(), "Provincia")->text(), QStringLiteral("VI"));
        QCOMPARE(box(w.get(), "CodiceComune")->text(), QStringLiteral("H361"));
        QCOMPARE(coloreTesto(comune), kNero);

        // The first Backspace removes just the selected tail, leaving what was typed, now in the
        // capitals of the completed name. Completing again here would put the tail back and make
        // the text impossible to delete.
        QTest::keyClick(comune, Qt::Key_Backspace);
        QCOMPARE(comune->text(), QStringLiteral("RO"));
        QCOMPARE(comune->selectedText(), QString());
        QTest::keyClick(comune, Qt::Key_Backspace);
        QCOMPARE(comune->text(), QStringLiteral("R"));

        // Typing on replaces the selected tail.
        QTest::keyClicks(comune, QStringLiteral("oma"));
        QCOMPARE(comune->text(), QStringLiteral("ROMA"));
        QCOMPARE(box(w.get(), "CodiceComune")->text(), QStringLiteral("H501"));

        // Accented names are found as they are written.
        comune->clear();
        scrivi(w.get(), QStringLiteral("forlì"));
        QCOMPARE(comune->text(), QStringLiteral("FORLÌ"));
        QCOMPARE(box(w.get(), "CodiceComune")->text(), QStringLiteral("D704"));
        comune->clear();
        scrivi(w.get(), QStringLiteral("sant'ag"));
        QCOMPARE(comune->text(), QStringLiteral("SANT'AGAPITO"));
        QCOMPARE(comune->selectedText(), QStringLiteral("APITO"));
        // Neither the partial names nor the emptied box count as out of the list, so no message
        // may have come.
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
    }

    // However the keys go down and up, a name typed in full is the name; a name typed without
    // its accent is the accented one, before the longer names it begins; the accents of the
    // typed text count for nothing.
    void comuneScritto_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("battitura");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("codice");
        // The way of typing travels as an int in the row and is turned back into a Battitura by
        // the test.
        const auto riga = [](const char* caso, const char* testo, Battitura b, const char* nome,
                             const char* codice) {
            QTest::newRow(caso) << QString::fromUtf8(testo) << int(b) << QString::fromUtf8(nome)
                                << QString::fromLatin1(codice);
        };
        riga("Shift sulla maiuscola", "Roma", Battitura::ConShift, "ROMA", "H501");
        riga("tutto con Shift", "ROMA", Battitura::ConShift, "ROMA", "H501");
        riga("tasti sovrapposti", "roma", Battitura::Sovrapposta, "ROMA", "H501");
        riga("Shift e accento", "Forlì", Battitura::ConShift, "FORLÌ", "D704");
        riga("senza accento", "forli", Battitura::Semplice, "FORLÌ", "D704");
        // On the way the box passes through "forli", which becomes FORLÌ. The next letter is thus
        // added to a text with an accent that the longer name lacks, and the search has to go on
        // regardless.
        riga("senza accento, più lungo", "forlimpopoli", Battitura::Semplice, "FORLIMPOPOLI",
             "D705");
        // The reverse case: the accent belongs to the name, and the text typed after FORLÌ has to
        // lead to the longer name that begins with it.
        riga("accento dopo il nome intero", "forli del sannio", Battitura::Semplice,
             "FORLÌ DEL SANNIO", "D703");
        riga("con l'accento", "cantù", Battitura::Semplice, "CANTÙ", "B639");
        riga("accento sbagliato", "càntu", Battitura::Semplice, "CANTÙ", "B639");
        riga("apostrofo", "Sant'Agapito", Battitura::ConShift, "SANT'AGAPITO", "I189");
    }
    void comuneScritto() {
        QFETCH(QString, testo);
        QFETCH(int, battitura);
        QFETCH(QString, nome);
        QFETCH(QString, codice);
        auto w = finestra();
        scrivi(w.get(), testo, Battitura(battitura));
        QCOMPARE(box(w.get(), "Comune")->text(), nome);
        QCOMPARE(box(w.get(), "CodiceComune")->text(), codice);
        // Black text and no question together show that the name was found, and that typing in
        // this order never passed for an excursion out of the list.
        QCOMPARE(coloreTesto(box(w.get(), "Comune")), kNero);
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
    }

    // Out of the list the message comes once for each excursion, the text turns dark red
    // and both code boxes say "?".
    void comuneNonInElenco() {
        auto w = finestra();
        QLineEdit* comune = box(w.get(), "Comune");
        scrivi(w.get(), QStringLiteral("roma"));
        QCOMPARE(comune->text(), QStringLiteral("ROMA"));

        // One answer for two letters: the z leaves the list and asks, the x finds the text already
        // outside and has to stay silent. A second message would find the queue empty and be
        // reported as a problem.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTest::keyClicks(comune, QStringLiteral("zx"));
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        const auto& q = Fixture::dialoghi().asked().first();
        QCOMPARE(q.text, QStringLiteral("Comune non in elenco"));
        QCOMPARE(q.icon, MsgIcon::None);
        QCOMPARE(q.buttons, MsgButtons::Ok);
        // Text out of the list stays as typed, small letters included, and nothing is completed.
        QCOMPARE(comune->text(), QStringLiteral("ROMAzx"));
        QCOMPARE(coloreTesto(comune), kRossoScuro);
        QCOMPARE(box(w.get(), "Provincia")->text(), QStringLiteral("?"));
        QCOMPARE(box(w.get(), "CodiceComune")->text(), QStringLiteral("?"));
        // After the message the focus has to be back in the box, or the user could not go on
        // correcting the name.
        QCOMPARE(w->focusWidget(), comune);

        // Back into the list: black again, and a new excursion is told again.
        QTest::keyClick(comune, Qt::Key_Backspace);
        QTest::keyClick(comune, Qt::Key_Backspace);
        QCOMPARE(coloreTesto(comune), kNero);
        QTest::keyClicks(comune, QStringLiteral("n"));
        QCOMPARE(comune->text(), QStringLiteral("ROMANA"));
        QCOMPARE(box(w.get(), "CodiceComune")->text(), QStringLiteral("H507"));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTest::keyClicks(comune, QStringLiteral("zz"));
        QCOMPARE(Fixture::dialoghi().asked().size(), 2);

        // Past the end of the list.
        comune->clear();
        // Emptying the box also ends the excursion, so this third one brings its own message.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        scrivi(w.get(), QStringLiteral("zz"));
        QCOMPARE(Fixture::dialoghi().asked().size(), 3);
        QCOMPARE(box(w.get(), "CodiceComune")->text(), QStringLiteral("?"));
    }

    // The date is judged when the focus leaves its box, not while it is typed, and a wrong one
    // gives a beep and dark red text instead of a message.
    void dataLasciata() {
        auto w = finestra();
        QLineEdit* data = box(w.get(), "DataNascita");
        data->setFocus();
        QTest::keyClicks(data, QStringLiteral("31/02/2000"));
        // Read just before leaving the box, so that the checks below count the beeps of leaving
        // alone.
        const int beep = Fixture::dialoghi().beeps();
        box(w.get(), "Comune")->setFocus();
        QCOMPARE(Fixture::dialoghi().beeps(), beep + 1);
        QCOMPARE(coloreTesto(data), kRossoScuro);

        data->setFocus();
        // 2000 was a leap year, so this date exists: the count stays where it was and the text
        // turns black again.
        data->setText(QStringLiteral("29/02/2000"));
        box(w.get(), "Comune")->setFocus();
        QCOMPARE(Fixture::dialoghi().beeps(), beep + 1);
        QCOMPARE(coloreTesto(data), kNero);
    }

    // The whole road: data typed, code computed, taken on leaving (or not).
    void elaboraEUscita_data() {
        // The user's answer on leaving, and whether the code is then handed over.
        QTest::addColumn<MsgResult>("risposta");
        QTest::addColumn<bool>("preso");
        QTest::newRow("sì") << MsgResult::Yes << true;
        QTest::newRow("no") << MsgResult::No << false;
    }
    void elaboraEUscita() {
        QFETCH(MsgResult, risposta);
        QFETCH(bool, preso);
        auto w = finestra();
        w->impostaNominativo(QStringLiteral("D'Angelo"), QStringLiteral("Anna Maria"));
        QTest::keyClicks(box(w.get(), "DataNascita"), QStringLiteral("29/02/1996"));
        auto* sesso = w->findChild<QComboBox*>(QStringLiteral("Sesso"));
        // The second entry is the woman's, which the expected code below takes for granted with
        // its raised day.
        sesso->setCurrentIndex(1);
        scrivi(w.get(), QStringLiteral("roma"));
        pulsante(w.get(), "Elabora")->click();
        const QString atteso =
            codiceAtteso(QStringLiteral("D'Angelo"), QStringLiteral("Anna Maria"),
                         QDate(1996, 2, 29), true, QStringLiteral("H501"));
        QCOMPARE(box(w.get(), "Risultato")->text(), atteso);
        // Pins the first fifteen characters to a written text, so the comparison above does not
        // rest on codiceAtteso() alone. The check letter is left out.
        QVERIFY(atteso.startsWith(QStringLiteral("DNGNMR96B69H501")));

        Fixture::dialoghi().answerMessage(risposta);
        pulsante(w.get(), "Uscita")->click();
        // A single question in all: computing the code asked nothing, and leaving asked once.
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        const auto& q = Fixture::dialoghi().asked().first();
        QCOMPARE(q.text, QStringLiteral("Si vuole inserire il codice fiscale elaborato come dato "
                                        "dell'incaricato ?"));
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        QVERIFY(!w->isVisible());
        // Leaving hides the window but does not destroy it, so the outcome can still be read.
        // After a No there is nothing to write.
        QCOMPARE(w->codiceDaScrivere(), preso ? atteso : QString());
    }

    // With no code computed there is nothing to offer, so leaving asks no question at all.
    void uscitaSenzaCodice() {
        auto w = finestra();
        pulsante(w.get(), "Uscita")->click();
        QVERIFY(!w->isVisible());
        QVERIFY(w->codiceDaScrivere().isEmpty());
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
    }

    // What cannot make a right code is refused, and the result stays empty.
    void elaboraRifiuta_data() {
        // The message column holds the beginning of the expected text, since the test compares
        // with startsWith().
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("comune");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("data vuota") << ""
                                    << "roma"
                                    << "La data di nascita non e' valida.";
        QTest::newRow("data impossibile") << "29/02/2001"
                                          << "roma"
                                          << "La data di nascita non e' valida.";
        QTest::newRow("nessun comune") << "01/01/1990"
                                       << ""
                                       << "Il comune di nascita non è stato scelto dall'elenco";
        QTest::newRow("comune fuori elenco")
            << "01/01/1990"
            << "romazz"
            << "Il comune di nascita non è stato scelto dall'elenco";
    }
    void elaboraRifiuta() {
        QFETCH(QString, data);
        QFETCH(QString, comune);
        QFETCH(QString, messaggio);
        auto w = finestra();
        w->impostaNominativo(QStringLiteral("Rossi"), QStringLiteral("Mario"));
        box(w.get(), "DataNascita")->setText(data);
        // This row alone leaves the list while it is being typed, and the message that brings
        // needs an answer of its own.
        if (comune.startsWith(QStringLiteral("romaz")))
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
        scrivi(w.get(), comune);
        // Forgets what was asked during the typing, so that the single question counted below is
        // the refusal.
        Fixture::dialoghi().clear();
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w.get(), "Elabora")->click();
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QVERIFY2(Fixture::dialoghi().lastText().startsWith(messaggio),
                 qPrintable(Fixture::dialoghi().lastText()));
        QVERIFY(box(w.get(), "Risultato")->text().isEmpty());
    }

    // A code computed earlier goes when the next "Elabora" is refused: it is neither shown
    // beside the changed data nor offered to the supplier on leaving.
    void codiceVecchioTolto() {
        auto w = finestra();
        w->impostaNominativo(QStringLiteral("Rossi"), QStringLiteral("Mario"));
        box(w.get(), "DataNascita")->setText(QStringLiteral("01/01/1990"));
        scrivi(w.get(), QStringLiteral("roma"));
        pulsante(w.get(), "Elabora")->click();
        QVERIFY(!box(w.get(), "Risultato")->text().isEmpty());
        // The names and the municipality stay valid and the date alone goes wrong, so the refusal
        // is certainly about the date.
        box(w.get(), "DataNascita")->setText(QStringLiteral("31/02/1990"));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w.get(), "Elabora")->click();
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("La data di nascita non e' valida."));
        QVERIFY(box(w.get(), "Risultato")->text().isEmpty());
        // Drops the refusal already checked, so that the empty list below speaks of leaving alone.
        // A question about the old code would appear there.
        Fixture::dialoghi().clear();
        pulsante(w.get(), "Uscita")->click();
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
        QVERIFY(w->codiceDaScrivere().isEmpty());
    }

    // Without the archive the window says why and goes on; every look-up says it again.
    void archivioMancante() {
        // Removes the archive that initTestCase() made. The first answer is queued before the
        // window opens, because the message comes during the opening.
        Fixture::azzera();
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        auto w = finestra();
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QVERIFY2(Fixture::dialoghi().lastText().startsWith(QStringLiteral("FasMsg: ")) &&
                     Fixture::dialoghi().lastText().contains(QStringLiteral("Archivio.mdb")),
                 qPrintable(Fixture::dialoghi().lastText()));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // One letter means one look-up, hence one more message and one more answer. The letter
        // then stays as typed, with nothing to complete it from.
        scrivi(w.get(), QStringLiteral("r"));
        QCOMPARE(Fixture::dialoghi().asked().size(), 2);
        QVERIFY2(Fixture::dialoghi().lastText().startsWith(QStringLiteral("FasMsg: 91 ")),
                 qPrintable(Fixture::dialoghi().lastText()));
        QCOMPARE(box(w.get(), "Comune")->text(), QStringLiteral("r"));
        // The window that was opened without an archive goes first, and then the archive is made
        // again, because initTestCase() will not run a second time for whatever test follows.
        w.reset();
        Schema::CreaArchivi();
    }
};

// Makes the main() that runs the class. Q_OBJECT in a .cpp file also needs the moc output included
// after the class, as the next line does.
CALZORIA_TEST_MAIN(TestCodiceFiscale)
#include "tst_codicefiscale.moc"
