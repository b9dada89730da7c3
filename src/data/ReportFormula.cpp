/*
 * Parses the two small notations a report's caller writes: a single named value and a selection
 * condition. leggiFormula walks its text once from left to right; leggiSelezione gives its text to
 * Lettore, a recursive-descent parser that keeps one symbol read ahead and builds a Condizione
 * tree. Both rely on the same character tests and on the same readers of quoted texts and numbers,
 * which move an index owned by the caller. The first error throws, so a partial result is not
 * returned. The functions that write literals use the notation the readers take.
 */
#include "data/ReportFormula.h"

#include "core/Errori.h"

namespace Report {

namespace {

// Deeper nesting than any real selection; keeps a hostile text from exhausting the stack.
constexpr int kProfonditaMassima = 64;
constexpr qsizetype kLunghezzaMassima = 65536;

bool lettera(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
}
bool cifra(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool spazio(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

[[noreturn]] void erroreFormula(const QString& motivo) {
    throw Errore(Errori::FormulaNonValida, QStringLiteral("Formula non valida: ") + motivo);
}

// Reads a quoted text starting at i (on the opening quote); i ends after the closing one.
// Returns nullopt when the closing quote is missing.
std::optional<QString> leggiVirgolette(const QString& t, qsizetype& i) {
    QString valore;
    ++i;
    while (i < t.size()) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('"')) {
            // A quote followed by another stands for one quote, a quote alone closes the text:
            // "a""b" gives a"b and leaves i at 6, just past the end.
            if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('"')) {
                valore += c;
                i += 2;
                continue;
            }
            ++i;
            return valore;
        }
        valore += c;
        ++i;
    }
    return std::nullopt;
}

// Digits, optionally a full stop and more digits; i ends after them. Empty when none.
QString leggiNumero(const QString& t, qsizetype& i) {
    const qsizetype inizio = i;
    while (i < t.size() && cifra(t.at(i))) ++i;
    if (i == inizio) return {};
    // The full stop belongs to the number only when a digit follows. "12." gives "12" and leaves i
    // on the stop, which both callers then refuse as surplus.
    if (i + 1 < t.size() && t.at(i) == QLatin1Char('.') && cifra(t.at(i + 1))) {
        ++i;
        while (i < t.size() && cifra(t.at(i))) ++i;
    }
    return t.mid(inizio, i - inizio);
}

}  // namespace

// Works on the digits as text, without floating point, so the result is exact. "-12.5" loses its
// sign, splits into "12" and "5", has its decimals padded to "5000" and gives -(12 * 10000 + 5000)
// = -125000.
std::optional<qint64> numeroInDiecimillesimi(const QString& testo) {
    QString t = testo;
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t.remove(0, 1);
    }
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    const QString interi = punto < 0 ? t : t.left(punto);
    const QString decimali = punto < 0 ? QString() : t.mid(punto + 1);
    // Fourteen integer digits and four decimals stay below 10^18, which fits a qint64, so the
    // multiplication below cannot overflow. ".5" is refused for want of integer digits.
    if (interi.isEmpty() || interi.size() > 14 || decimali.size() > 4) return std::nullopt;
    if (punto >= 0 && decimali.isEmpty()) return std::nullopt;
    // toLongLong would accept a sign or surrounding spaces, so the characters are checked first;
    // this refuses "--5" and "+5".
    for (const QChar c : interi + decimali)
        if (!cifra(c)) return std::nullopt;
    const qint64 v = interi.toLongLong() * Denaro::kUnita +
                     decimali.leftJustified(4, QLatin1Char('0')).toLongLong();
    return negativo ? -v : v;
}

Formula leggiFormula(const QString& testo) {
    if (testo.size() > kLunghezzaMassima) erroreFormula(QStringLiteral("il testo è troppo lungo"));
    Formula f;
    qsizetype i = 0;
    const QString& t = testo;
    while (i < t.size() && spazio(t.at(i))) ++i;
    const qsizetype inizioNome = i;
    if (i >= t.size() || !lettera(t.at(i)))
        erroreFormula(QStringLiteral("manca il nome della formula in \"%1\"").arg(testo));
    while (i < t.size() && (lettera(t.at(i)) || cifra(t.at(i)))) ++i;
    f.nome = t.mid(inizioNome, i - inizioNome);
    while (i < t.size() && spazio(t.at(i))) ++i;
    if (i >= t.size() || t.at(i) != QLatin1Char('='))
        erroreFormula(QStringLiteral("dopo il nome \"%1\" manca il segno =").arg(f.nome));
    ++i;
    while (i < t.size() && spazio(t.at(i))) ++i;
    if (i >= t.size()) erroreFormula(QStringLiteral("manca il valore di \"%1\"").arg(f.nome));
    if (t.at(i) == QLatin1Char('"')) {
        const std::optional<QString> v = leggiVirgolette(t, i);
        if (!v)
            erroreFormula(
                QStringLiteral("il testo della formula \"%1\" non è chiuso dalle virgolette")
                    .arg(f.nome));
        f.testo = *v;
    } else if (t.at(i) == QLatin1Char('$')) {
        ++i;
        while (i < t.size() && spazio(t.at(i))) ++i;
        QString numero;
        // Spaces may stand before the minus but not after it: "$ -50" is read, while in "$- 50"
        // leggiNumero finds no digit, numero stays "-" and the conversion refuses it.
        if (i < t.size() && t.at(i) == QLatin1Char('-')) {
            numero = QStringLiteral("-");
            ++i;
        }
        numero += leggiNumero(t, i);
        const std::optional<qint64> v = numeroInDiecimillesimi(numero);
        if (!v)
            erroreFormula(QStringLiteral("l'importo della formula \"%1\" non è un numero con il "
                                         "punto come separatore dei decimali")
                              .arg(f.nome));
        f.importo = true;
        f.valore = Denaro::daGrezzo(*v);
    } else {
        erroreFormula(
            QStringLiteral("il valore di \"%1\" deve essere un testo tra virgolette o un importo "
                           "preceduto da $")
                .arg(f.nome));
    }
    while (i < t.size() && spazio(t.at(i))) ++i;
    if (i < t.size())
        erroreFormula(QStringLiteral("dopo il valore di \"%1\" c'è altro testo").arg(f.nome));
    return f;
}

QString testoTraVirgolette(const QString& testo) {
    QString t = testo;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// For -1234.5 the raw value is -12345000: the division gives 1234 and the remainder 5000, cut to
// 5. The minus goes on before the $ does, so the result is $-1234.5.
QString importoLetterale(Denaro importo) {
    const qint64 v = importo.grezzo();
    // The absolute value as unsigned, so that the smallest amount does not overflow.
    const quint64 assoluto = v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
    QString testo = QString::number(assoluto / Denaro::kUnita);
    // Padding to four digits keeps the zeros that count: a remainder of 500 becomes "0500" and
    // then .05, not .5. A remainder of 0 is cut to nothing and no full stop is written.
    QString decimali = QStringLiteral("%1").arg(assoluto % Denaro::kUnita, 4, 10, QLatin1Char('0'));
    while (decimali.endsWith(QLatin1Char('0'))) decimali.chop(1);
    if (!decimali.isEmpty()) testo += QLatin1Char('.') + decimali;
    if (v < 0) testo.prepend(QLatin1Char('-'));
    return QLatin1Char('$') + testo;
}

QString dataLetterale(const QDate& data) {
    return QStringLiteral("Date (") + data.toString(QStringLiteral("yyyy,MM,dd")) +
           QLatin1Char(')');
}

namespace {

// tipo says which member counts: operando for Campo, Testo, Numero and Data, operatore for
// Operatore, neither for the rest.
struct Simbolo {
    enum class Tipo { Fine, Campo, Testo, Numero, Data, Aperta, Chiusa, Operatore, E, O, Non };
    Tipo tipo = Tipo::Fine;
    Operando operando;
    QString operatore;
    qsizetype posizione = 0;  // 0-based, for the messages
};

// One method for each level of precedence: o() reads OR and calls e(), which reads AND and calls
// non(), which reads NOT, parentheses and comparisons. So NOT binds tightest and OR loosest. s_ is
// the first symbol not yet used; a method that takes it calls avanza() to bring in the next.
class Lettore {
public:
    // Reads the first symbol at once, since condizione() expects s_ to be filled; a text that
    // starts badly throws already here.
    explicit Lettore(const QString& testo) : t_(testo) { avanza(); }

    Condizione condizione() {
        Condizione c = o(0);
        if (s_.tipo != Simbolo::Tipo::Fine) errore(QStringLiteral("testo in più"), s_.posizione);
        return c;
    }

private:
    [[noreturn]] void errore(const QString& motivo, qsizetype posizione) const {
        throw Errore(Errori::SelezioneNonValida,
                     QStringLiteral("Formula di selezione non valida: %1 (carattere %2)")
                         .arg(motivo)
                         .arg(posizione + 1));
    }

    void saltaSpazi() {
        while (i_ < t_.size() && spazio(t_.at(i_))) ++i_;
    }

    // Date (yyyy,mm,dd): i_ stands after the word "Date".
    QDate leggiData(qsizetype inizio) {
        saltaSpazi();
        if (i_ >= t_.size() || t_.at(i_) != QLatin1Char('('))
            errore(QStringLiteral("dopo Date manca la parentesi"), inizio);
        ++i_;
        // The three parts take one to four digits each, with spaces allowed around them, so Date
        // (2024,2,5) is read too. The limit also keeps toInt within range.
        int parti[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            saltaSpazi();
            const qsizetype da = i_;
            while (i_ < t_.size() && cifra(t_.at(i_)) && i_ - da < 4) ++i_;
            if (i_ == da || (i_ < t_.size() && cifra(t_.at(i_))))
                errore(QStringLiteral("la data deve essere scritta Date (aaaa,mm,gg)"), inizio);
            parti[k] = t_.mid(da, i_ - da).toInt();
            saltaSpazi();
            const QChar atteso = k < 2 ? QLatin1Char(',') : QLatin1Char(')');
            if (i_ >= t_.size() || t_.at(i_) != atteso)
                errore(QStringLiteral("la data deve essere scritta Date (aaaa,mm,gg)"), inizio);
            ++i_;
        }
        const QDate d(parti[0], parti[1], parti[2]);
        if (!d.isValid()) errore(QStringLiteral("la data non esiste"), inizio);
        return d;
    }

    // inizio is the position of the opening brace, so the message points to the field's start.
    // Spaces are not skipped here: { a.b} is refused.
    QString leggiNome(qsizetype inizio) {
        const qsizetype da = i_;
        if (i_ >= t_.size() || !lettera(t_.at(i_)))
            errore(QStringLiteral("il campo deve essere scritto {tabella.campo}"), inizio);
        while (i_ < t_.size() && (lettera(t_.at(i_)) || cifra(t_.at(i_)))) ++i_;
        return t_.mid(da, i_ - da);
    }

    void avanza() {
        saltaSpazi();
        // A fresh Simbolo drops the previous operand and operator. Its tipo is Fine, which is what
        // remains when the text has ended, however often avanza() is called again.
        s_ = Simbolo();
        s_.posizione = i_;
        if (i_ >= t_.size()) return;
        const QChar c = t_.at(i_);
        if (c == QLatin1Char('(')) {
            s_.tipo = Simbolo::Tipo::Aperta;
            ++i_;
        } else if (c == QLatin1Char(')')) {
            s_.tipo = Simbolo::Tipo::Chiusa;
            ++i_;
        } else if (c == QLatin1Char('{')) {
            ++i_;
            s_.tipo = Simbolo::Tipo::Campo;
            s_.operando.tipo = Operando::Tipo::Campo;
            s_.operando.tabella = leggiNome(s_.posizione);
            if (i_ >= t_.size() || t_.at(i_) != QLatin1Char('.'))
                errore(QStringLiteral("il campo deve essere scritto {tabella.campo}"),
                       s_.posizione);
            ++i_;
            s_.operando.campo = leggiNome(s_.posizione);
            if (i_ >= t_.size() || t_.at(i_) != QLatin1Char('}'))
                errore(QStringLiteral("il campo deve essere scritto {tabella.campo}"),
                       s_.posizione);
            ++i_;
        } else if (c == QLatin1Char('"')) {
            const std::optional<QString> v = leggiVirgolette(t_, i_);
            if (!v) errore(QStringLiteral("il testo non è chiuso dalle virgolette"), s_.posizione);
            s_.tipo = Simbolo::Tipo::Testo;
            s_.operando.tipo = Operando::Tipo::Testo;
            s_.operando.testo = *v;
        } else if (cifra(c) || c == QLatin1Char('-')) {
            QString numero;
            if (c == QLatin1Char('-')) {
                numero = QStringLiteral("-");
                ++i_;
                saltaSpazi();
            }
            const QString cifre = leggiNumero(t_, i_);
            if (cifre.isEmpty()) errore(QStringLiteral("manca un numero"), s_.posizione);
            if (cifre.size() > 18)
                errore(QStringLiteral("il numero è troppo grande"), s_.posizione);
            // Refuses 12abc, 12. and 1.2.3 here, before the rest could be taken for a new symbol.
            if (i_ < t_.size() &&
                (lettera(t_.at(i_)) || cifra(t_.at(i_)) || t_.at(i_) == QLatin1Char('.')))
                errore(QStringLiteral("il numero non è scritto bene"), s_.posizione);
            s_.tipo = Simbolo::Tipo::Numero;
            s_.operando.tipo = Operando::Tipo::Numero;
            s_.operando.testo = numero + cifre;
        } else if (c == QLatin1Char('=')) {
            s_.tipo = Simbolo::Tipo::Operatore;
            s_.operatore = QStringLiteral("=");
            ++i_;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            s_.tipo = Simbolo::Tipo::Operatore;
            s_.operatore = c;
            ++i_;
            // The two signs of <=, >= and <> must touch: "< =" gives two operators, and the second
            // is refused where an operand is expected.
            if (i_ < t_.size() && (t_.at(i_) == QLatin1Char('=') ||
                                   (c == QLatin1Char('<') && t_.at(i_) == QLatin1Char('>')))) {
                s_.operatore += t_.at(i_);
                ++i_;
            }
        } else if (lettera(c)) {
            const qsizetype da = i_;
            while (i_ < t_.size() && (lettera(t_.at(i_)) || cifra(t_.at(i_)))) ++i_;
            const QString parola = t_.mid(da, i_ - da);
            if (parola.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0) {
                s_.tipo = Simbolo::Tipo::E;
            } else if (parola.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0) {
                s_.tipo = Simbolo::Tipo::O;
            } else if (parola.compare(QLatin1String("NOT"), Qt::CaseInsensitive) == 0) {
                s_.tipo = Simbolo::Tipo::Non;
            } else if (parola.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
                s_.tipo = Simbolo::Tipo::Data;
                s_.operando.tipo = Operando::Tipo::Data;
                // The parentheses of a date are taken here as part of the symbol, so non() does
                // not see them as grouping.
                s_.operando.data = leggiData(da);
            } else {
                errore(QStringLiteral("la parola \"%1\" non è ammessa").arg(parola), da);
            }
        } else {
            errore(QStringLiteral("il carattere \"%1\" non è ammesso").arg(c), s_.posizione);
        }
    }

    // Bounds the recursion. A pair of parentheses goes through o(), e() and non() and costs three
    // levels, so inside n pairs non() runs at 2 + 3n: 20 pairs reach 62 and pass, 21 reach 65 and
    // are refused. A NOT costs one level.
    void entra(int profondita) const {
        if (profondita > kProfonditaMassima)
            errore(QStringLiteral("troppe parentesi una dentro l'altra"), s_.posizione);
    }

    // Chains group to the left: a OR b OR c becomes O(O(a, b), c). On each turn what has been read
    // so far moves into the new node as its first child.
    Condizione o(int profondita) {
        entra(profondita);
        Condizione c = e(profondita + 1);
        while (s_.tipo == Simbolo::Tipo::O) {
            avanza();
            Condizione unione;
            unione.tipo = Condizione::Tipo::O;
            unione.figli.push_back(std::move(c));
            unione.figli.push_back(e(profondita + 1));
            c = std::move(unione);
        }
        return c;
    }

    Condizione e(int profondita) {
        entra(profondita);
        Condizione c = non(profondita + 1);
        while (s_.tipo == Simbolo::Tipo::E) {
            avanza();
            Condizione unione;
            unione.tipo = Condizione::Tipo::E;
            unione.figli.push_back(std::move(c));
            unione.figli.push_back(non(profondita + 1));
            c = std::move(unione);
        }
        return c;
    }

    // NOT covers only the comparison or parenthesis right after it: NOT a = 1 AND b = 2 reads as
    // (NOT a = 1) AND b = 2. Parentheses leave no node of their own; the shape of the tree keeps
    // the grouping.
    Condizione non(int profondita) {
        entra(profondita);
        if (s_.tipo == Simbolo::Tipo::Non) {
            avanza();
            Condizione c;
            c.tipo = Condizione::Tipo::Non;
            c.figli.push_back(non(profondita + 1));
            return c;
        }
        if (s_.tipo == Simbolo::Tipo::Aperta) {
            avanza();
            Condizione c = o(profondita + 1);
            if (s_.tipo != Simbolo::Tipo::Chiusa)
                errore(QStringLiteral("manca una parentesi chiusa"), s_.posizione);
            avanza();
            return c;
        }
        Condizione c;
        c.tipo = Condizione::Tipo::Confronto;
        c.sinistro = operando();
        if (s_.tipo != Simbolo::Tipo::Operatore)
            errore(QStringLiteral("manca il confronto (=, <>, <, <=, >, >=)"), s_.posizione);
        c.operatore = s_.operatore;
        avanza();
        c.destro = operando();
        return c;
    }

    Operando operando() {
        switch (s_.tipo) {
            case Simbolo::Tipo::Campo:
            case Simbolo::Tipo::Testo:
            case Simbolo::Tipo::Numero:
            case Simbolo::Tipo::Data: {
                // Copied before avanza(), which resets s_.
                Operando o = s_.operando;
                avanza();
                return o;
            }
            case Simbolo::Tipo::Fine:
                errore(QStringLiteral("la condizione è incompleta"), s_.posizione);
            default:
                errore(QStringLiteral("atteso un campo, un testo, un numero o una data"),
                       s_.posizione);
        }
    }

    // A reference, not a copy: the text must outlive the reader, as the argument of leggiSelezione
    // does.
    const QString& t_;
    qsizetype i_ = 0;
    Simbolo s_;
};

}  // namespace

std::optional<Condizione> leggiSelezione(const QString& testo) {
    // Tested before the length, so a blank text means no selection however long it is.
    if (testo.trimmed().isEmpty()) return std::nullopt;
    if (testo.size() > kLunghezzaMassima)
        throw Errore(Errori::SelezioneNonValida,
                     QStringLiteral("Formula di selezione non valida: il testo è troppo lungo"));
    Lettore l(testo);
    return l.condizione();
}

}  // namespace Report
