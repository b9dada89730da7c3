/*
 * Exercises RecordSet as a movable position over a table: walking, editing, searching and
 * deleting, alone and with form widgets bound to it by Legame. A change is opened with
 * aggiungiNuovo() or modifica(), filled with imposta(), then ended by aggiorna() or
 * annullaModifica(); bound widgets are instead stored when the record set moves, reloads or
 * closes. Which records belong to the set is settled on opening, so rows that others add later are
 * not met. Stored values are checked with separate SQL, not through the record set under test. The
 * snapshot and the grid model are tried on the same table.
 */
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "data/Connessione.h"
#include "data/Istantanea.h"
#include "data/RecordSet.h"
#include "data/Schema.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "widgets/Legame.h"

// Record sets, bindings and models are locals of each test, so they are gone before cleanup()
// closes the connection they were built on.
class TestRecordSet : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;

    // Written one by one in list order, so ordering by codice gives back the list and a position
    // in the set is an index into it. Every price is 10.00, stored as 100000.
    void prodotti(const QStringList& descrizioni) {
        for (const QString& d : descrizioni)
            DatiProva::Prodotto(d).prezzo(Denaro::daEuro(10)).scrivi(*c);
    }

private slots:
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
    }
    // Only Prodotti is emptied. Comuni is left as the set-up made it, and cercaSuIndice() counts
    // on its rows.
    void init() {
        c = std::make_unique<Connessione>(Archivio());
        c->esegui(QStringLiteral("DELETE FROM Prodotti"));
    }
    void cleanup() {
        c.reset();
        VERIFICA_DIALOGHI();
    }

    // With no records the set is at both ends at once and its position is -1. Moves answer false,
    // a field reads as empty text, and the percentage is 0.0, so callers can show an empty table
    // without a special case.
    void tabellaVuota() {
        RecordSet rs(*c);
        rs.apri(QStringLiteral("Prodotti"));
        QCOMPARE(rs.conteggio(), 0);
        QCOMPARE(rs.posizione(), -1);
        QVERIFY(!rs.primo());
        QVERIFY(!rs.ultimo());
        QVERIFY(!rs.successivo());
        QVERIFY(rs.inizio() && rs.fine());
        QVERIFY(!rs.haRecord());
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QString());
        QCOMPARE(rs.posizionePercentuale(), 0.0);
    }

    void navigazioneAiDueCapi() {
        prodotti({QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")});
        RecordSet rs(*c);
        rs.apri(QStringLiteral("Prodotti"));
        QCOMPARE(rs.conteggio(), 3);
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QStringLiteral("uno"));
        // A step back from the first record fails but still moves the set off it: inizio() becomes
        // true.
        QVERIFY(!rs.precedente());
        QVERIFY(rs.inizio());
        QVERIFY(rs.ultimo());
        // Positions count from 0, so the last of three is 2, while the percentage gives 100 for
        // that same record.
        QCOMPARE(rs.posizione(), 2);
        QCOMPARE(rs.posizionePercentuale(), 100.0);
        // Field names are matched without regard to case.
        QCOMPARE(rs.testo(QStringLiteral("PRODOTTO")), QStringLiteral("tre"));
        QVERIFY(!rs.successivo());
        QVERIFY(rs.fine());
        // After the end is a place of its own: one step back from there lands on "tre", the last
        // record, not on "due".
        QVERIFY(rs.precedente());
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QStringLiteral("tre"));
        QVERIFY(rs.vaiA(1));
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QStringLiteral("due"));
        // Three records give positions 0 to 2, so 3 is refused.
        QVERIFY(!rs.vaiA(3));
        QCOMPARE(rs.numeroCampi(), 15);
        QCOMPARE(rs.nomiCampi().first(), QStringLiteral("codice"));
        QCOMPARE(rs.denaro(QStringLiteral("prezzo")), Denaro::daEuro(10));

        // A fixed filter and order with a bound value.
        rs.apri(QStringLiteral("Prodotti"), QStringLiteral("prodotto <> ?"),
                QStringLiteral("prodotto DESC"), {QStringLiteral("due")});
        // "due" is filtered out, and in descending order "uno" comes before "tre".
        QCOMPARE(rs.conteggio(), 2);
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QStringLiteral("uno"));
    }

    // A new record lives only in the record set until aggiorna(). Cancelling it brings back the
    // record shown before and leaves the table with its one row.
    void aggiungiEAnnulla() {
        prodotti({QStringLiteral("uno")});
        const qint64 primo = c->valore(QStringLiteral("SELECT codice FROM Prodotti")).toLongLong();
        RecordSet rs(*c);
        rs.apri(QStringLiteral("Prodotti"));
        rs.aggiungiNuovo();
        QVERIFY(rs.nuovoRecord());
        QCOMPARE(rs.intero(QStringLiteral("codice")), primo + 1);  // readable at once
        rs.imposta(QStringLiteral("prodotto"), QStringLiteral("annullato"));
        rs.annullaModifica();
        QCOMPARE(rs.conteggio(), 1);
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QStringLiteral("uno"));
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Prodotti")).toInt(), 1);

        rs.aggiungiNuovo();
        const qint64 nuovo = rs.intero(QStringLiteral("codice"));
        rs.imposta(QStringLiteral("prodotto"), QStringLiteral("due"));
        // Text is read with a decimal comma: "12,50" becomes 125000 ten-thousandths.
        rs.imposta(QStringLiteral("prezzo"), QStringLiteral("12,50"));
        rs.aggiorna();
        QCOMPARE(rs.conteggio(), 2);
        QCOMPARE(rs.intero(QStringLiteral("codice")), nuovo);
        QCOMPARE(c->valore(QStringLiteral("SELECT prezzo FROM Prodotti WHERE codice = ?"), {nuovo})
                     .toLongLong(),
                 125000);
        // A field never set on the new record reads back as 0.
        QCOMPARE(c->valore(QStringLiteral("SELECT pezzi FROM Prodotti WHERE codice = ?"), {nuovo})
                     .toLongLong(),
                 0);

        // A number field refuses text.
        rs.modifica();
        QVERIFY_THROWS_EXCEPTION(Errore,
                                 rs.imposta(QStringLiteral("pezzi"), QStringLiteral("tre")));
        rs.annullaModifica();
    }

    // The code shown while a record is being added is provisional. Whoever needs the final one
    // must read it again after aggiorna().
    void contatoreGiaPreso() {
        RecordSet rs(*c);
        rs.apri(QStringLiteral("Prodotti"));
        rs.aggiungiNuovo();
        const qint64 letto = rs.intero(QStringLiteral("codice"));
        // Another window takes that code meanwhile: the record still gets stored.
        Connessione altra(Archivio());
        // Takes exactly the code the new record was shown with, through a second connection, so
        // storing that record has to meet the clash.
        DatiProva::Prodotto(QStringLiteral("altro"))
            .campo(QStringLiteral("codice"), letto)
            .scrivi(altra);
        rs.imposta(QStringLiteral("prodotto"), QStringLiteral("mio"));
        rs.aggiorna();
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Prodotti")).toInt(), 2);
        // Only a higher code is asked for, not a certain one. The record set must stand on its own
        // row, not on the one that took the code.
        QVERIFY(rs.intero(QStringLiteral("codice")) > letto);
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QStringLiteral("mio"));
    }

    // Deleting the last record moves to the one before it; deleting the only one leaves no current
    // record, which haRecord() tells.
    void elimina() {
        prodotti({QStringLiteral("uno"), QStringLiteral("due")});
        RecordSet rs(*c);
        rs.apri(QStringLiteral("Prodotti"));
        rs.ultimo();
        rs.elimina();
        QCOMPARE(rs.conteggio(), 1);
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QStringLiteral("uno"));
        rs.elimina();
        QCOMPARE(rs.conteggio(), 0);
        QVERIFY(!rs.haRecord());
    }

    // The three ways of leaving a record, each of which has to store what was typed: 0 moves on, 1
    // reloads, 2 closes.
    void salvaQuandoSiSposta_data() {
        QTest::addColumn<int>("come");
        QTest::newRow("spostamento") << 0;
        QTest::newRow("ricarica") << 1;
        QTest::newRow("chiusura") << 2;
    }
    void salvaQuandoSiSposta() {
        QFETCH(int, come);
        prodotti({QStringLiteral("uno"), QStringLiteral("due")});
        RecordSet rs(*c);
        // The widgets are bound before the record set is opened, and opening fills them.
        Legame legame(&rs);
        QLineEdit descrizione, prezzo, codice;
        QPlainTextEdit note;
        QComboBox colore;
        // Qt ignores setEditText() on a combo box that is not editable, so the colour typed below
        // would be lost.
        colore.setEditable(true);
        legame.lega(&descrizione, QStringLiteral("prodotto"));
        legame.lega(&prezzo, QStringLiteral("prezzo"), FormatoCampo::Euro);
        legame.lega(&codice, QStringLiteral("codice"), FormatoCampo::Codice);
        legame.lega(&note, QStringLiteral("note"));
        legame.lega(&colore, QStringLiteral("colore"));
        rs.apri(QStringLiteral("Prodotti"));
        QCOMPARE(descrizione.text(), QStringLiteral("uno"));
        QCOMPARE(prezzo.text(), QStringLiteral("10,00"));
        // The code itself depends on earlier inserts, so only its width of five characters is
        // checked.
        QCOMPARE(codice.text().size(), 5);
        QVERIFY(!legame.modificato());

        descrizione.setText(QStringLiteral("uno bis"));
        // Dot for thousands and comma for decimals: 1.234,50 is stored as 12345000.
        prezzo.setText(QStringLiteral("1.234,50"));
        note.setPlainText(QStringLiteral("riga 1\nriga 2"));
        colore.setEditText(QStringLiteral("Blu"));
        QVERIFY(legame.modificato());
        // Nothing is stored until the record set moves.
        QCOMPARE(
            c->valore(QStringLiteral("SELECT prodotto FROM Prodotti ORDER BY codice")).toString(),
            QStringLiteral("uno"));
        if (come == 0) rs.successivo();
        if (come == 1) rs.ricarica();
        if (come == 2) rs.chiudi();
        // Ordered by codice, the first row is the edited record, whichever way it was left.
        QSqlQuery q = c->esegui(
            QStringLiteral("SELECT prodotto, prezzo, note, colore FROM Prodotti ORDER BY codice"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("uno bis"));
        QCOMPARE(q.value(1).toLongLong(), 12345000);
        QCOMPARE(q.value(2).toString(), QStringLiteral("riga 1\nriga 2"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("Blu"));
        // Moving on fills the widgets from the next record; reloading comes back to the same one,
        // now with the stored text. After closing there is no record to compare with.
        if (come == 0) QCOMPARE(descrizione.text(), QStringLiteral("due"));
        if (come == 1) QCOMPARE(descrizione.text(), QStringLiteral("uno bis"));
    }

    // Typing raises nothing: the text is converted when the record set moves. The failure then
    // goes to the erroreDati handler instead of being thrown out of successivo(), and the stored
    // price stays 10.00.
    void erroreNelSalvataggio() {
        prodotti({QStringLiteral("uno"), QStringLiteral("due")});
        RecordSet rs(*c);
        Legame legame(&rs);
        QLineEdit prezzo;
        legame.lega(&prezzo, QStringLiteral("prezzo"), FormatoCampo::Euro);
        QStringList errori;
        rs.erroreDati = [&](const Errore& e) { errori << QString::number(e.numero()); };
        rs.apri(QStringLiteral("Prodotti"));
        prezzo.setText(QStringLiteral("dieci euro"));
        rs.successivo();
        // One entry and no more: a single failed save must be reported once.
        QCOMPARE(errori, QStringList{QStringLiteral("13")});
        QCOMPARE(
            c->valore(QStringLiteral("SELECT prezzo FROM Prodotti ORDER BY codice")).toLongLong(),
            100000);
    }

    void trova() {
        prodotti({QStringLiteral("Gonna blu"), QStringLiteral("Camicia"),
                  QStringLiteral("GONNA rossa"), QStringLiteral("Scarpa \"vernice\" * 'lucida'"),
                  QStringLiteral("Sconto 50% * tutto"), QStringLiteral("PERCHÉ NO")});
        RecordSet rs(*c);
        rs.apri(QStringLiteral("Prodotti"));
        // The column is folded by minuscole() and the word arrives as a bound pattern. ESCAPE
        // names the backslash, written twice for C++, as the sign that makes a following % or _
        // literal.
        const QString filtro = QStringLiteral("minuscole(prodotto) LIKE ? ESCAPE '\\'");
        QVERIFY(rs.trovaPrimo(filtro, {motivoContiene(QStringLiteral("gonna"))}));
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QStringLiteral("Gonna blu"));
        QVERIFY(rs.trovaSuccessivo(filtro, {motivoContiene(QStringLiteral("gonna"))}));
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QStringLiteral("GONNA rossa"));
        // Two of the six match, at positions 0 and 2. The third search finds nothing and leaves
        // the set on the second match, not past the end.
        QVERIFY(!rs.trovaSuccessivo(filtro, {motivoContiene(QStringLiteral("gonna"))}));
        QVERIFY(rs.nessunaCorrispondenza());
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QStringLiteral("GONNA rossa"));  // stays

        // Quotes, "*" and "%" in the word match literally, never as wildcards or wording.
        QVERIFY(rs.trovaPrimo(filtro, {motivoContiene(QStringLiteral("\"vernice\" * 'lu"))}));
        QCOMPARE(rs.posizione(), 3);
        // Both position 3 and position 4 contain an asterisk, and the first one wins.
        QVERIFY(rs.trovaPrimo(filtro, {motivoContiene(QStringLiteral("*"))}));
        QCOMPARE(rs.posizione(), 3);
        QVERIFY(rs.trovaPrimo(filtro, {motivoContiene(QStringLiteral("50%"))}));
        QCOMPARE(rs.posizione(), 4);
        // The word is only ever a value, never part of the statement, so its quote and its DROP
        // are just text that no product contains.
        QVERIFY(!rs.trovaPrimo(filtro,
                               {motivoContiene(QStringLiteral("%'; DROP TABLE Prodotti; --"))}));
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Prodotti")).toInt(), 6);
        // Accented capitals fold too.
        QVERIFY(rs.trovaPrimo(filtro, {motivoContiene(QStringLiteral("perché"))}));
        // SQLite's own lower() folds ASCII letters only and would leave the É as it is.
        QCOMPARE(rs.posizione(), 5);
    }

    void trovaDallaPosizione_data() {
        QTest::addColumn<QString>("ordine");
        QTest::addColumn<QString>(
            "partenza");                 // a description, "<" before the first, ">" after the last
        QTest::addColumn<int>("verso");  // 0 first, 1 next, -1 previous
        QTest::addColumn<QString>("parola");
        QTest::addColumn<QString>("atteso");  // empty: none, and the record set stays
        // Stored order: camicia, gonna a, scarpa, (a gonna added later by someone else),
        // gonna b, borsa, gonna c, cintura.
        for (const QString& ordine : {QString(), QStringLiteral("codice DESC")}) {
            // The same cases run in stored order and reversed, since a search has to follow the
            // source's order and not the codes.
            const bool giu = !ordine.isEmpty();
            const char* o = giu ? "a ritroso " : "";
            // Cases are written as seen in stored order, and the direction is turned round for the
            // descending set. From "gonna a" to "gonna b" is thus a next in one and a previous in
            // the other.
            const auto riga = [&](const char* nome, const QString& da, int verso,
                                  const QString& parola, const QString& atteso) {
                QTest::addRow("%s%s", o, nome)
                    << ordine << da << (giu ? -verso : verso) << parola << atteso;
            };
            const QString gonna = QStringLiteral("gonna");
            const QString primaGonna = giu ? QStringLiteral("gonna c") : QStringLiteral("gonna a");
            // A first search ignores where it starts: from "cintura" it still finds the first
            // match of the order, "gonna a" ascending and "gonna c" descending.
            QTest::addRow("%sprimo", o)
                << ordine << QStringLiteral("cintura") << 0 << gonna << primaGonna;
            riga("salta l'aggiunta", QStringLiteral("gonna a"), 1, gonna,
                 QStringLiteral("gonna b"));
            // "gonna a" is also contained in "gonna aggiunta", which lies nearer to "borsa" going
            // back. The search has to pass over it and reach the older row.
            riga("indietro salta l'aggiunta", QStringLiteral("borsa"), -1,
                 QStringLiteral("gonna a"), QStringLiteral("gonna a"));
            // Past "gonna a" the only row with this text is the added one, so the answer is none.
            riga("solo l'aggiunta", QStringLiteral("gonna a"), 1, QStringLiteral("gonna a"), {});
            riga("dal non corrispondente", QStringLiteral("scarpa"), 1, gonna,
                 QStringLiteral("gonna b"));
            // The direction is turned here and once more in riga(), so it ends as "next" in both
            // orders: before the first record means the same place whatever the order.
            riga("dall'inizio", QStringLiteral("<"), giu ? -1 : 1, gonna, primaGonna);
            riga("dalla fine", QStringLiteral(">"), giu ? 1 : -1, gonna,
                 giu ? QStringLiteral("gonna a") : QStringLiteral("gonna c"));
            riga("oltre l'ultima", QStringLiteral("gonna c"), 1, gonna, {});
            riga("prima della prima", QStringLiteral("gonna a"), -1, gonna, {});
            // Again turned twice: a next search from beyond the end finds nothing in either order.
            riga("dopo la fine", QStringLiteral(">"), giu ? -1 : 1, gonna, {});
            QTest::addRow("%snessuna", o)
                << ordine << QStringLiteral("borsa") << 0 << QStringLiteral("stivale") << QString();
        }
    }
    void trovaDallaPosizione() {
        QFETCH(QString, ordine);
        QFETCH(QString, partenza);
        QFETCH(int, verso);
        QFETCH(QString, parola);
        QFETCH(QString, atteso);
        QVector<qint64> codici;
        for (const char* d :
             {"camicia", "gonna a", "scarpa", "tolto", "gonna b", "borsa", "gonna c", "cintura"})
            codici << DatiProva::Prodotto(QString::fromUtf8(d)).scrivi(*c);
        // Frees a code between "scarpa" and "gonna b". The row added below takes it and so falls
        // in the middle of the set, not at its end.
        c->esegui(QStringLiteral("DELETE FROM Prodotti WHERE codice = ?"), {codici.at(3)});
        RecordSet rs(*c);
        rs.apri(QStringLiteral("Prodotti"), {}, ordine);
        QCOMPARE(rs.conteggio(), 7);
        // Opened before the extra row is stored, so it holds the same seven records and can
        // confirm positions independently.
        RecordSet altro(*c);  // the same source, for the positions
        altro.apri(QStringLiteral("Prodotti"), {}, ordine);
        // Another window stores a match between the record set's keys after it opened.
        DatiProva::Prodotto(QStringLiteral("gonna aggiunta"))
            .campo(QStringLiteral("codice"), codici.at(3))
            .scrivi(*c);
        if (partenza == QStringLiteral("<")) {
            rs.primo();
            // One step before the first record, the place written "<" in the data.
            rs.precedente();
        } else if (partenza == QStringLiteral(">")) {
            rs.ultimo();
            rs.successivo();
        } else {
            rs.primo();
            while (rs.testo(QStringLiteral("prodotto")) != partenza) QVERIFY(rs.successivo());
        }
        const int prima = rs.posizione();
        const QString filtro = QStringLiteral("minuscole(prodotto) LIKE ? ESCAPE '\\'");
        const QVariantList valori = {motivoContiene(parola)};
        const bool trovato = verso == 0  ? rs.trovaPrimo(filtro, valori)
                             : verso > 0 ? rs.trovaSuccessivo(filtro, valori)
                                         : rs.trovaPrecedente(filtro, valori);
        QCOMPARE(trovato, !atteso.isEmpty());
        QCOMPARE(rs.nessunaCorrispondenza(), atteso.isEmpty());
        QCOMPARE(rs.conteggio(), 7);
        if (atteso.isEmpty()) {
            // A failed search must not move the set, even when it stands before the first record
            // or after the last.
            QCOMPARE(rs.posizione(), prima);
            return;
        }
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), atteso);
        // The position is the record's own in the source's order.
        QVERIFY(altro.vaiA(rs.posizione()));
        // Going to the same position in the other set must give the same key, so the search has
        // updated the position together with the record.
        QCOMPARE(altro.chiave(), rs.chiave());
        // Every expected match has a record after it in its order, so this step must succeed, and
        // it must not land on the added row.
        QVERIFY(rs.successivo());
        QVERIFY(rs.testo(QStringLiteral("prodotto")) != QStringLiteral("gonna aggiunta"));
    }

    // The search filter works on top of the source's own, each with its bound value. "gonna b"
    // matches the search but is outside the source, so the next match from position 0 is "gonna
    // c", at position 1 of the two records.
    void trovaNellaSorgenteFiltrata() {
        prodotti({QStringLiteral("gonna a"), QStringLiteral("gonna b"), QStringLiteral("gonna c")});
        RecordSet rs(*c);
        rs.apri(QStringLiteral("Prodotti"), QStringLiteral("prodotto <> ?"), {},
                {QStringLiteral("gonna b")});
        const QString filtro = QStringLiteral("minuscole(prodotto) LIKE ? ESCAPE '\\'");
        QVERIFY(rs.trovaSuccessivo(filtro, {motivoContiene(QStringLiteral("gonna"))}));
        QCOMPARE(rs.testo(QStringLiteral("prodotto")), QStringLiteral("gonna c"));
        QCOMPARE(rs.posizione(), 1);
        QVERIFY(rs.trovaPrecedente(filtro, {motivoContiene(QStringLiteral("gonna"))}));
        QCOMPARE(rs.posizione(), 0);
    }

    void cercaSuIndice() {
        RecordSet rs(*c);
        rs.apriSuIndice(QStringLiteral("Comuni"), QStringLiteral("COMUNI2L"));
        QCOMPARE(rs.conteggio(), 7904);
        QCOMPARE(rs.testo(QStringLiteral("COMU_DESCR")), QStringLiteral("ABANO TERME"));
        // Finds the first entry in index order that is not below the key, so part of a name is
        // enough, and lower case serves as well as upper.
        QVERIFY(rs.cercaMaggioreUguale(QStringLiteral("rom")));
        QCOMPARE(rs.testo(QStringLiteral("COMU_DESCR")), QStringLiteral("ROMA"));
        QVERIFY(rs.successivo());
        QVERIFY(rs.testo(QStringLiteral("COMU_DESCR")) > QStringLiteral("ROMA"));
        // No entry follows such a key, so the search answers false and reports no match.
        QVERIFY(!rs.cercaMaggioreUguale(QStringLiteral("ZZZZ")));
        QVERIFY(rs.nessunaCorrispondenza());
    }

    void istantaneaEGriglia() {
        prodotti({QStringLiteral("uno"), QStringLiteral("due")});
        Istantanea s(
            *c, QStringLiteral("SELECT codice, prodotto, prezzo FROM Prodotti WHERE prodotto = ?"),
            {QStringLiteral("due")});
        QCOMPARE(s.conteggio(), 1);
        // The snapshot ignores case in column names too.
        QCOMPARE(s.valore(0, QStringLiteral("PRODOTTO")).toString(), QStringLiteral("due"));
        ModelloGriglia m(*c);
        QAbstractItemModelTester esame(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.imposta(QStringLiteral("SELECT codice, prezzo FROM Prodotti ORDER BY codice"));
        // Formats change what data() shows, not what is stored: 100000 appears as "10,00" and a
        // code takes five characters.
        m.formatoColonna(0, FormatoCampo::Codice);
        m.formatoColonna(1, FormatoCampo::Euro);
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("10,00"));
        QCOMPARE(m.data(m.index(0, 0)).toString().size(), 5);
        // A statement the engine refuses is thrown out of imposta(); the model is filled again
        // further down, so it has to stay usable after it.
        QVERIFY_THROWS_EXCEPTION(Errore, m.imposta(QStringLiteral("SELECT nessuno FROM Prodotti")));

        // Statements prepared once are left reset after every use: nothing keeps the file
        // read-locked, so another connection can still take it for writing at once.
        RecordSet rs(*c);
        rs.apri(QStringLiteral("Prodotti"));
        rs.successivo();
        m.imposta(QStringLiteral("SELECT codice, prezzo FROM Prodotti WHERE codice > ?"), {0});
        // The checks above hold for both engines; the rest is about locks on an SQLite file.
        if (Fixture::suServer()) QSKIP("Un file che resta bloccato in lettura: sul server non c'è");
        Connessione altra(Archivio());
        // With no waiting time, a lock still held makes BEGIN EXCLUSIVE fail at once. The record
        // set, the snapshot and the model are all still alive here, so the lock must not depend on
        // destroying them.
        altra.esegui(QStringLiteral("PRAGMA busy_timeout = 0"));
        altra.esegui(QStringLiteral("BEGIN EXCLUSIVE"));
        altra.esegui(QStringLiteral("COMMIT"));
    }

    // An engine error is thrown by esegui() as Errore, with a number above 3000 and a text. This
    // is why the queries in these tests are used without checking them first.
    void erroreDelMotore() {
        try {
            c->esegui(QStringLiteral("SELECT * FROM TabellaCheNonEsiste"));
            QFAIL("no error");
        } catch (const Errore& e) {
            QVERIFY(e.numero() > 3000);
            QVERIFY(!e.descrizione().isEmpty());
        }
    }
};

CALZORIA_TEST_MAIN(TestRecordSet)
#include "tst_recordset.moc"
