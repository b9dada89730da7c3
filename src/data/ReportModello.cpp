/*
 * Turns the text of a report template into a ModelloReport, and puts the shipped templates in the
 * program folder. caricaModello reads the bytes, leggiModello checks their size and encoding, and
 * LettoreModello splits each line into words and lets the first word choose how the rest is read.
 * Rules that span several lines are checked after the last one, so a caller gets a complete model
 * or an Errore, not a partial model. Installation is a separate path: copiaModelliMancanti
 * compares and copies whole files as bytes, without parsing them.
 */
#include "data/ReportModello.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/FileDisco.h"
#include "data/ReportFormula.h"

// Names come in the order of the template and are not made unique: a table joined twice is listed
// twice.
QStringList ModelloReport::tabelle() const {
    QStringList t;
    if (!tabella.isEmpty()) t << tabella;
    for (const CollegamentoModello& c : collegamenti) t << c.tabella;
    return t;
}

// The pointer leads into formule, so it holds only as long as this model lives and the list is not
// changed.
const FormulaModello* ModelloReport::formula(const QString& nome) const {
    for (const FormulaModello& f : formule)
        if (f.nome.compare(nome, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

namespace Report {

namespace {

// Far beyond any real template; a larger file is not one.
constexpr qsizetype kDimensioneMassima = 256 * 1024;
// The limit applies to each kind of line by itself: 64 columns and 64 totals can stand together in
// one template.
constexpr int kVociMassime = 64;

// The quotes are dropped from testo, so the flag is what still tells the label "no" from the bare
// word no, and an empty quoted text from a missing one.
struct Parola {
    QString testo;
    bool traVirgolette = false;
};

// Reads one template per instance: leggi adds to m_ without clearing it, so a second call would
// mix two templates. The helpers take the current line from parole_ and riga_, which leggi sets
// before it calls voce.
class LettoreModello {
public:
    LettoreModello(const QString& nomeFile) : nome_(nomeFile) { m_.nomeFile = nomeFile; }

    // Ends the reading by throwing, and the checks below rely on it not returning. The line number
    // is filled into its own piece of text before joining, so a file name that contains "%2" or
    // the like is not taken for a placeholder.
    [[noreturn]] void errore(const QString& motivo) const {
        QString testo = QStringLiteral("Il modello di stampa \"%1\" è danneggiato").arg(nome_);
        if (riga_ > 0) testo += QStringLiteral(" alla riga %1").arg(riga_);
        throw Errore(Errori::ModelloDanneggiato, testo + QStringLiteral(": ") + motivo);
    }

    ModelloReport leggi(const QString& testo) {
        const QStringList righe = testo.split(QLatin1Char('\n'));
        bool intestato = false;
        for (qsizetype n = 0; n < righe.size(); ++n) {
            // Blank lines and comments are counted too, so the number in a message is the one a
            // text editor shows.
            riga_ = static_cast<int>(n + 1);
            QString r = righe.at(n);
            if (r.endsWith(QLatin1Char('\r'))) r.chop(1);
            const QString pulita = r.trimmed();
            // A # opens a comment only at the start of a line; further on it belongs to a word or
            // a text. Skipping blank lines here also guarantees that dividi returns at least one
            // word, which the calls to first() below need.
            if (pulita.isEmpty() || pulita.startsWith(QLatin1Char('#'))) continue;
            parole_ = dividi(r);
            const QString chiave = parole_.first().testo;
            if (parole_.first().traVirgolette)
                errore(QStringLiteral("la riga inizia con un testo"));
            // Comments and blank lines may come before the heading, but no other entry may, so an
            // unknown format is refused before any of its lines is interpreted.
            if (!intestato) {
                if (chiave != QLatin1String("calzoria-modello"))
                    errore(QStringLiteral("la prima riga deve essere \"calzoria-modello %1\"")
                               .arg(ModelloReport::kVersione));
                numeroParole(2, 2);
                // Compared as text, not as a number: with kVersione at 1, "1" passes and "01" is
                // refused.
                if (parola(1) != QString::number(ModelloReport::kVersione))
                    errore(QStringLiteral("la versione %1 del formato non è conosciuta")
                               .arg(parola(1)));
                intestato = true;
                continue;
            }
            voce(chiave);
        }
        // From here on the faults concern the template as a whole, and 0 keeps the last line's
        // number out of their messages.
        riga_ = 0;
        if (!intestato) errore(QStringLiteral("il file è vuoto o non è un modello di stampa"));
        // Checked at the end because the lines after the heading may come in any order: a column
        // may be written above the table it needs. Formulas are not in the list, so a template
        // with only a title and formulas passes without a table.
        if (m_.tabella.isEmpty() && (!m_.colonne.isEmpty() || !m_.collegamenti.isEmpty() ||
                                     !m_.ordine.isEmpty() || m_.gruppo || !m_.totali.isEmpty()))
            errore(QStringLiteral("manca la riga \"tabella\" che dice quale tabella leggere"));
        // A total or a group is enough to give the report something to print, so columns are
        // required only when both are absent.
        if (!m_.tabella.isEmpty() && m_.colonne.isEmpty() && m_.totali.isEmpty() && !m_.gruppo)
            errore(QStringLiteral("il modello legge una tabella ma non mostra nessuna colonna"));
        if (!m_.dettagli && !m_.gruppo)
            errore(QStringLiteral("\"dettagli no\" vale soltanto con un gruppo"));
        return m_;
    }

private:
    // Splits a line at white space, keeping quoted text whole. For example, colonna A.b "Prezzo
    // ""x""" 20 gives four words, the third being Prezzo "x" with its flag set.
    QList<Parola> dividi(const QString& r) {
        QList<Parola> parole;
        qsizetype i = 0;
        while (i < r.size()) {
            const QChar c = r.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Parola p;
            if (c == QLatin1Char('"')) {
                p.traVirgolette = true;
                ++i;
                bool chiusa = false;
                while (i < r.size()) {
                    if (r.at(i) == QLatin1Char('"')) {
                        // A doubled quote stands for one quote inside the text, so the next
                        // character must be looked at before this one is taken as the end. In
                        // "a""b" the middle pair adds a quote and reading goes on, giving a"b; in
                        // "" nothing follows the second quote, so the text closes empty.
                        if (i + 1 < r.size() && r.at(i + 1) == QLatin1Char('"')) {
                            p.testo += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        chiusa = true;
                        break;
                    }
                    p.testo += r.at(i++);
                }
                if (!chiusa) errore(QStringLiteral("un testo non è chiuso dalle virgolette"));
                // Without this check "Totale"euro would pass as two words, though no space parts
                // them.
                if (i < r.size() && !r.at(i).isSpace())
                    errore(QStringLiteral("dopo un testo tra virgolette manca uno spazio"));
            } else {
                // A bare word runs to the next space. A quote inside it is refused, since it
                // usually means that the space before a text was forgotten, as in A.b"Prezzo".
                while (i < r.size() && !r.at(i).isSpace()) {
                    if (r.at(i) == QLatin1Char('"'))
                        errore(QStringLiteral("virgolette nel mezzo di una parola"));
                    p.testo += r.at(i++);
                }
            }
            parole << p;
        }
        return parole;
    }

    // The limits count the keyword, while the message leaves it out: numeroParole(4, 5) on a line
    // of three words reports "from 3 to 4, has 2". Each entry calls this before reading words by
    // position, because parola and testo do not check that the index exists.
    void numeroParole(int minimo, int massimo) const {
        const int n = static_cast<int>(parole_.size());
        if (n < minimo || n > massimo)
            errore(QStringLiteral("\"%1\" vuole da %2 a %3 parole, ne ha %4")
                       .arg(parole_.first().testo)
                       .arg(minimo - 1)
                       .arg(massimo - 1)
                       .arg(n - 1));
    }
    // Keywords, names and numbers must be bare and labels must be quoted; parola and testo enforce
    // the two halves of that rule. This is what lets an optional label be told from an optional
    // field by its quotes alone.
    QString parola(int i) const {
        if (parole_.at(i).traVirgolette)
            errore(QStringLiteral("\"%1\" non si scrive tra virgolette").arg(parole_.at(i).testo));
        return parole_.at(i).testo;
    }
    QString testo(int i) const {
        if (!parole_.at(i).traVirgolette)
            errore(QStringLiteral("\"%1\" va scritto tra virgolette").arg(parole_.at(i).testo));
        return parole_.at(i).testo;
    }
    // Unlike parola and testo, this accepts an index past the last word and answers false, so
    // optional parts can be tried without checking the count first.
    bool eTesto(int i) const { return i < parole_.size() && parole_.at(i).traVirgolette; }

    // Only unaccented letters, digits and the underscore pass, with no digit in front: "a1" is
    // valid, "1a" and "età" are not. The ranges are spelled out because QChar::isLetter would let
    // accented letters through.
    static bool nomeValido(const QString& n) {
        if (n.isEmpty() || n.size() > 64) return false;
        for (qsizetype i = 0; i < n.size(); ++i) {
            const QChar c = n.at(i);
            const bool lettera = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                                 (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                                 c == QLatin1Char('_');
            const bool cifra = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (!lettera && !(cifra && i > 0)) return false;
        }
        return true;
    }
    QString nome(int i) const {
        const QString n = parola(i);
        if (!nomeValido(n)) errore(QStringLiteral("\"%1\" non è un nome valido").arg(n));
        return n;
    }
    // Cuts at the first point only. "A.b.c" becomes "A" and "b.c", and the second part fails
    // nomeValido because of its point.
    RiferimentoCampo campo(int i) const {
        const QString p = parola(i);
        const qsizetype punto = p.indexOf(QLatin1Char('.'));
        RiferimentoCampo r{p.left(punto), p.mid(punto + 1)};
        // The test on punto cannot be left out: with no point, left(-1) and mid(0) both give the
        // whole word, so "Prezzo" would pass as Prezzo.Prezzo.
        if (punto < 0 || !nomeValido(r.tabella) || !nomeValido(r.campo))
            errore(QStringLiteral("\"%1\" non è un campo scritto tabella.campo").arg(p));
        return r;
    }
    // Called with the size before the new entry is added: the 64th line sees 63 and passes, the
    // 65th sees 64 and is refused.
    void conta(qsizetype n) const {
        if (n >= kVociMassime)
            errore(QStringLiteral("troppe righe \"%1\"").arg(parole_.first().testo));
    }

    // Each branch checks the number of words, then builds its entry in a local value and adds it
    // once it is complete. Titolo, orientamento and dettagli may be repeated and the last one
    // holds, while a second tabella or gruppo is an error. Keywords are compared with regard to
    // case.
    void voce(const QString& chiave) {
        if (chiave == QLatin1String("titolo")) {
            numeroParole(2, 2);
            m_.titolo = testo(1);
        } else if (chiave == QLatin1String("orientamento")) {
            numeroParole(2, 2);
            const QString o = parola(1);
            if (o == QLatin1String("verticale"))
                m_.orizzontale = false;
            else if (o == QLatin1String("orizzontale"))
                m_.orizzontale = true;
            else
                errore(QStringLiteral("l'orientamento è \"verticale\" oppure \"orizzontale\""));
        } else if (chiave == QLatin1String("tabella")) {
            numeroParole(2, 2);
            if (!m_.tabella.isEmpty()) errore(QStringLiteral("la tabella è già indicata"));
            m_.tabella = nome(1);
        } else if (chiave == QLatin1String("collega")) {
            // collega Tabella Altra.campo = Tabella.campo
            numeroParole(5, 5);
            conta(m_.collegamenti.size());
            CollegamentoModello c;
            c.tabella = nome(1);
            c.da = campo(2);
            // The equals sign must stand as a word of its own: A.x=B.y written without spaces is a
            // single word and already fails the count.
            if (parola(3) != QLatin1String("="))
                errore(
                    QStringLiteral("il collegamento si scrive "
                                   "\"collega Tabella Altra.campo = Tabella.campo\""));
            c.a = campo(4);
            // Fixes the direction of the join: c.a belongs to the table being added and c.da is
            // the field it is matched against. "collega B A.x = B.y" is accepted, "collega B B.y =
            // A.x" is refused.
            if (c.a.tabella.compare(c.tabella, Qt::CaseInsensitive) != 0)
                errore(QStringLiteral("il campo dopo = deve essere della tabella collegata %1")
                           .arg(c.tabella));
            m_.collegamenti << c;
        } else if (chiave == QLatin1String("ordina")) {
            numeroParole(2, 3);
            conta(m_.ordine.size());
            OrdineModello o{campo(1), false};
            if (parole_.size() == 3) {
                const QString verso = parola(2);
                if (verso == QLatin1String("decrescente"))
                    o.decrescente = true;
                else if (verso != QLatin1String("crescente"))
                    errore(QStringLiteral("l'ordine è \"crescente\" oppure \"decrescente\""));
            }
            m_.ordine << o;
        } else if (chiave == QLatin1String("colonna")) {
            // colonna Tabella.campo "Intestazione" larghezza [formato]
            numeroParole(4, 5);
            conta(m_.colonne.size());
            ColonnaModello c;
            c.campo = campo(1);
            c.intestazione = testo(2);
            QString l = parola(3);
            l.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            c.larghezzaMm = l.toDouble(&ok);
            if (!ok || !(c.larghezzaMm >= 1 && c.larghezzaMm <= 1000))
                errore(
                    QStringLiteral("la larghezza \"%1\" non è un numero di millimetri da 1 a 1000")
                        .arg(parola(3)));
            // Left out, the format stays Automatico, which has no word of its own in the template.
            if (parole_.size() == 5) c.formato = formato(parola(4));
            m_.colonne << c;
        } else if (chiave == QLatin1String("gruppo")) {
            // gruppo Tabella.campo ["etichetta"] [Tabella.campoMostrato]
            numeroParole(2, 4);
            if (m_.gruppo) errore(QStringLiteral("il modello ha già un gruppo"));
            GruppoModello g;
            g.campo = campo(1);
            // i walks over the optional parts in their fixed order, label before field. "gruppo
            // A.x A.y" sets mostra alone; "gruppo A.x A.y "Nome"" has an allowed number of words
            // but leaves the label unread, and the last check refuses it.
            int i = 2;
            if (eTesto(i)) g.etichetta = testo(i++);
            if (i < parole_.size()) g.mostra = campo(i++);
            if (i < parole_.size()) errore(QStringLiteral("parole in più dopo il gruppo"));
            m_.gruppo = g;
        } else if (chiave == QLatin1String("dettagli")) {
            numeroParole(2, 2);
            const QString v = parola(1);
            if (v == QLatin1String("sì") || v == QLatin1String("si"))
                m_.dettagli = true;
            else if (v == QLatin1String("no"))
                m_.dettagli = false;
            else
                errore(QStringLiteral("\"dettagli\" vuole \"sì\" oppure \"no\""));
        } else if (chiave == QLatin1String("totale") || chiave == QLatin1String("conteggio")) {
            // totale Tabella.campo ["etichetta"] [solo-gruppi]; conteggio ["etichetta"]
            // [solo-gruppi]
            const bool conteggio = chiave == QLatin1String("conteggio");
            // A count has no field, so both its limits are one lower than those of a sum, and the
            // optional parts start at word 1 instead of 2.
            numeroParole(conteggio ? 1 : 2, conteggio ? 3 : 4);
            conta(m_.totali.size());
            TotaleModello t;
            t.conteggio = conteggio;
            int i = 1;
            if (!conteggio) t.campo = campo(i++);
            if (eTesto(i)) t.etichetta = testo(i++);
            if (i < parole_.size()) {
                if (parola(i) != QLatin1String("solo-gruppi"))
                    errore(QStringLiteral("dopo l'etichetta è ammesso soltanto \"solo-gruppi\""));
                t.soloGruppi = true;
                ++i;
            }
            // Catches parts in the wrong order, which the count alone lets through: in "conteggio
            // solo-gruppi "Righe"" the label is still unread here.
            if (i < parole_.size()) errore(QStringLiteral("parole in più dopo il totale"));
            m_.totali << t;
        } else if (chiave == QLatin1String("formula")) {
            // formula nome testa|piede ["etichetta"]
            numeroParole(3, 4);
            conta(m_.formule.size());
            FormulaModello f;
            f.nome = nome(1);
            // The lookup ignores case, so "Utile" and "utile" clash. Without this check the second
            // could not be reached, because formula() returns the first match.
            if (m_.formula(f.nome))
                errore(QStringLiteral("la formula %1 è già indicata").arg(f.nome));
            const QString dove = parola(2);
            if (dove == QLatin1String("testa"))
                f.posizione = FormulaModello::Posizione::Testa;
            else if (dove == QLatin1String("piede"))
                f.posizione = FormulaModello::Posizione::Piede;
            else
                errore(QStringLiteral("una formula si mostra in \"testa\" oppure al \"piede\""));
            if (parole_.size() == 4) f.etichetta = testo(3);
            m_.formule << f;
        } else {
            // Unknown words are refused instead of skipped, so a misspelt "colona" cannot quietly
            // drop a column from the report.
            errore(QStringLiteral("la parola \"%1\" non è conosciuta").arg(chiave));
        }
    }

    // Needs no return at the end, because errore does not come back.
    FormatoColonna formato(const QString& f) const {
        if (f == QLatin1String("testo")) return FormatoColonna::Testo;
        if (f == QLatin1String("intero")) return FormatoColonna::Intero;
        if (f == QLatin1String("codice")) return FormatoColonna::Codice;
        if (f == QLatin1String("euro")) return FormatoColonna::Euro;
        if (f == QLatin1String("data")) return FormatoColonna::Data;
        errore(QStringLiteral("il formato \"%1\" non è conosciuto (testo, intero, codice, euro, "
                              "data)")
                   .arg(f));
    }

    QString nome_;
    // Counts from 1; 0 means that a fault belongs to no single line.
    int riga_ = 0;
    QList<Parola> parole_;
    ModelloReport m_;
};

}  // namespace

// The reader is created before the checks so that faults in the file as a whole carry the same
// wording and file name as faults in a line.
ModelloReport leggiModello(const QByteArray& contenuto, const QString& nomeFile) {
    LettoreModello lettore(nomeFile);
    if (contenuto.size() > kDimensioneMassima)
        lettore.errore(QStringLiteral("il file è troppo grande per un modello"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The type must be QString and not auto: decode returns an object that converts only when it
    // is turned into a string, and hasError says nothing useful before that.
    const QString testo = utf8.decode(contenuto);
    // The zero character is tested by itself because it is valid UTF-8 and raises no decoding
    // error, though a text file has no use for it.
    if (utf8.hasError() || testo.contains(QChar(0)))
        lettore.errore(
            QStringLiteral("il file non è un testo (è forse un modello di un altro "
                           "programma?)"));
    return lettore.leggi(testo);
}

ModelloReport caricaModello(const QString& percorso) {
    const QFileInfo info(percorso);
    const QString nome = info.fileName();
    if (!info.exists())
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Il modello di stampa \"%1\" non si trova nella cartella del "
                                    "programma")
                         .arg(nome));
    QFile file(percorso);
    // A folder is caught before open is tried, so file.error() is still clear and the general
    // message below is the one thrown.
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::PermissionsError)
            throw Errore(
                NumeroErrore::AutorizzazioneNegata,
                QStringLiteral("Non è permesso leggere il modello di stampa \"%1\"").arg(nome));
        throw Errore(NumeroErrore::AccessoPercorso,
                     QStringLiteral("Impossibile leggere il modello di stampa \"%1\"").arg(nome));
    }
    // Reading one byte past the limit is enough for leggiModello to see that the file is too
    // large, without loading all of it: at most 262145 bytes are held.
    const QByteArray contenuto = file.read(kDimensioneMassima + 1);
    // A failed read also returns an array, empty or cut short, which would otherwise be reported
    // as a damaged template.
    if (file.error() != QFileDevice::NoError)
        throw Errore(NumeroErrore::AccessoPercorso,
                     QStringLiteral("Impossibile leggere il modello di stampa \"%1\"").arg(nome));
    return leggiModello(contenuto, nome);
}

// Each name serves twice, as the resource under :/modelli/ and as the file in the program folder,
// so a name added here needs a resource of the same name.
QStringList modelliForniti() {
    return {QStringLiteral("01.rpt"), QStringLiteral("02.rpt"), QStringLiteral("03.rpt"),
            QStringLiteral("04.rpt"), QStringLiteral("vuoto.fms")};
}

namespace {

// The templates the program shipped before, by the SHA-256 of their bytes: a copy that is
// still byte for byte one of them was never edited, and takes the template shipped now.
struct ModelloSuperato {
    const char* nome;
    // In lower case, as toHex writes it: the comparison is exact, and capitals would not match.
    const char* impronta;
};
// A name may appear more than once, one entry for each earlier template; superato tries them all.
constexpr ModelloSuperato kSuperati[] = {
    // 01.rpt without the cost of the pieces sold and the margin.
    {"01.rpt", "29704d86cd2a62aaf48d4fb2501fdaab1300c0b99a544ba0c5c33c78d44e1f14"},
};

// The first pass over the table spares reading files that have no earlier version listed. A file
// that cannot be opened or is too large counts as not superseded, so it is left as it is.
bool superato(const QString& nome, const QString& percorso) {
    bool conosciuto = false;
    for (const ModelloSuperato& m : kSuperati)
        if (nome == QLatin1String(m.nome)) conosciuto = true;
    if (!conosciuto) return false;
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kDimensioneMassima) return false;
    const QByteArray impronta =
        QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    for (const ModelloSuperato& m : kSuperati)
        if (nome == QLatin1String(m.nome) && impronta == m.impronta) return true;
    return false;
}

}  // namespace

// Goes through the names one by one, and a failure on one does not stop the others. A file already
// present is replaced only when superato recognises it; a missing one is copied from the
// resources.
void copiaModelliMancanti() {
    for (const QString& nome : modelliForniti()) {
        const QString destinazione = fileProgramma(nome);
        if (QFileInfo::exists(destinazione)) {
            if (!superato(nome, destinazione)) continue;
            // Put over the old one whole, or not at all.
            QFile fornito(QStringLiteral(":/modelli/") + nome);
            if (!fornito.open(QIODevice::ReadOnly)) continue;
            try {
                FileDisco::scriviIntero(destinazione, fornito.readAll());
            } catch (const Errore&) {
                // Left to the run that needs it, which prints with what it finds.
            }
            continue;
        }
        // Written under another name and renamed when complete: never half a template.
        const QString provvisorio = destinazione + QStringLiteral(".nuovo");
        // QFile::copy does not write over an existing file, so a leftover from an interrupted
        // start would block the copy each time.
        QFile::remove(provvisorio);
        if (!QFile::copy(QStringLiteral(":/modelli/") + nome, provvisorio)) continue;
        // A file copied out of the resources is read-only; without this the owner could not edit
        // the template.
        QFile::setPermissions(provvisorio, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther);
        // QFile::rename does not replace an existing file. If the template has appeared in the
        // meantime it is kept, and the temporary copy is removed.
        if (!QFile::rename(provvisorio, destinazione)) QFile::remove(provvisorio);
    }
}

}  // namespace Report
