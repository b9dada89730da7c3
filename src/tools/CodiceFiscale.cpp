/*
 * Computes an Italian fiscal code and offers it through a dialog. CalcoloCodFis builds the code
 * from left to right and derives the check letter from what it has built; its caller must have
 * checked the date. In the dialog an event filter watches two boxes: typing a municipality fills
 * in province and code from a list read once at construction, while leaving the date box only
 * colours the date. elabora() checks both before computing, and uscita() takes the code from the
 * result box if the user agrees.
 */
#include "tools/CodiceFiscale.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Interaction.h"
#include "data/Connessione.h"

namespace {

// Together with kConsonanti this covers A to Z, each letter once; lettere() drops whatever is in
// neither.
const QString kVocali = QStringLiteral("AEIOU");
const QString kConsonanti = QStringLiteral("BCDFGHJKLMNPQRSTVWXYZ");

// A name's letters as the code reads them, in capitals: an accented or foreign letter becomes
// its plain transliteration (È as E, Ç as C, Ä as AE, ß as SS); anything else is kept as it is
// and later skipped.
QString traslitterato(const QString& testo) {
    QString fuori;
    // Capitals first, so that the cases and the A to Z test below need no small letters.
    for (const QChar c : testo.toUpper()) {
        switch (c.unicode()) {
            // These cases must come before the decomposition, which would reduce Ä to a bare A.
            // The continue goes on to the next character of the loop.
            case u'Ä':
            case u'Æ':
                fuori += QStringLiteral("AE");
                continue;
            case u'Ö':
            case u'Œ':
                fuori += QStringLiteral("OE");
                continue;
            case u'Ü':
                fuori += QStringLiteral("UE");
                continue;
            case u'ß':
            case u'ẞ':
                fuori += QStringLiteral("SS");
                continue;
            default:
                break;
        }
        if (c.decompositionTag() == QChar::Canonical) {
            // The first character of a canonical decomposition is the letter without its last
            // mark: É splits into E and a combining accent, and E is kept.
            const QChar base = c.decomposition().at(0);
            if (base >= u'A' && base <= u'Z') {
                fuori += base;
                continue;
            }
        }
        fuori += c;
    }
    return fuori;
}

// Kept apart because the code takes consonants before vowels, wherever they stand in the name.
struct Lettere {
    QString consonanti;
    QString vocali;
};

// Consonants and vowels in their order, up to limite consonants (0: all of them).
Lettere lettere(const QString& testo, int limite) {
    Lettere l;
    for (const QChar c : traslitterato(testo)) {
        if (kVocali.contains(c))
            l.vocali += c;
        else if (kConsonanti.contains(c)) {
            l.consonanti += c;
            // Stopping early loses nothing for the surname: three consonants already fill its
            // part, and treLettere() would cut any vowel after them.
            if (limite > 0 && l.consonanti.size() == limite) break;
        }
    }
    return l;
}

// Cuts to three letters or fills up with X: "FO" gives FOX, and an empty text gives XXX.
QString treLettere(QString s) {
    s.truncate(3);
    while (s.size() < 3) s += u'X';
    return s;
}

// The value of a character in a check table written as pairs: the index of the first pair
// that holds it.
int valore(const QString& coppie, QChar c) {
    // Both characters of a pair share one value: in a table that begins B1A0, A is at index 2 and
    // 0 at index 3, and both give 1. A character missing from the table counts 0.
    const qsizetype i = coppie.indexOf(c);
    return i < 0 ? 0 : static_cast<int>(i / 2);
}

}  // namespace

QString CalcoloCodFis(const QString& cognome, const QString& nomi, const QDate& nascita,
                      const QString& sesso, const QString& codiceComune) {
    const Lettere c = lettere(cognome, 3);
    QString codice = treLettere(c.consonanti + c.vocali);

    // No limit here, since the rule below depends on whether there are more than three consonants.
    const Lettere n = lettere(nomi, 0);
    // With four or more consonants the second is passed over: G, N, F, R, N, C gives GFR. With
    // fewer, vowels fill up as for the surname: M, R and then A, I, A gives MRA.
    if (n.consonanti.size() > 3)
        codice += QString(n.consonanti.at(0)) + n.consonanti.at(2) + n.consonanti.at(3);
    else
        codice += treLettere(n.consonanti + n.vocali);

    // The two digits are cut from text, so 2005 gives "05" and keeps its zero.
    codice += QStringLiteral("%1").arg(nascita.year(), 4, 10, QLatin1Char('0')).right(2);
    // Needs a valid date: month() is 0 for an invalid one, and the index would be -1. elabora()
    // refuses such a date before calling.
    codice += QStringLiteral("ABCDEHLMPRST").at(nascita.month() - 1);
    const bool donna = sesso.compare(QStringLiteral("F"), Qt::CaseInsensitive) == 0;
    // For the 7th, a woman gets 47 and a man 07. Any sesso other than F or f counts as a man.
    codice += QStringLiteral("%1").arg(nascita.day() + (donna ? 40 : 0), 2, 10, QLatin1Char('0'));
    codice += codiceComune.toUpper();

    static const QString dispari =
        QStringLiteral("B1A0KKPPLLC2QQD3RRE4VVOOSSF5TTG6UUH7MMI8NNJ9WWZZYYXX");
    static const QString pari =
        QStringLiteral("A0B1C2D3E4F5G6H7I8J9KKLLMMNNOOPPQQRRSSTTUUVVWWXXYYZZ");
    int somma = 0;
    // The check scheme counts positions from one and i from zero, so an even i reads the odd
    // table. For RSSMRA80A01H501 the values add up to 98, and 98 % 26 = 20 gives U. The eleven
    // characters built before the municipality's code and a code of four make up the 15.
    for (qsizetype i = 0; i < qMin<qsizetype>(15, codice.size()); ++i)
        somma += valore(i % 2 == 0 ? dispari : pari, codice.at(i));
    codice += QChar(u'A' + somma % 26);
    return codice;
}

namespace {

const QColor kNero(0, 0, 0);
const QColor kRossoScuro(128, 0, 0);

// A failure of the municipality list is told and the window goes on without it.
void fasMsg(const Errore& e, QWidget* finestra) {
    // The error's own description comes first; the general one for its number stands in when that
    // is empty.
    messaggio(QStringLiteral("FasMsg: %1 %2")
                  .arg(e.numero())
                  .arg(e.descrizione().isEmpty() ? DescrizioneErrore(e.numero()) : e.descrizione()),
              MsgIcon::None, MsgButtons::Ok, finestra);
}

QLineEdit* casella(QWidget* padre, const QString& nome, const QString& accessibile) {
    auto* box = new QLineEdit(padre);
    box->setObjectName(nome);
    box->setAccessibleName(accessibile);
    return box;
}

// NoFocus also takes the box out of the Tab order. The box is returned so that the call can wrap
// casella().
QLineEdit* solaLettura(QLineEdit* box) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

}  // namespace

CodiceFiscale::CodiceFiscale(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("CodiceFiscale"));
    setWindowTitle(QStringLiteral("Codice fiscale..."));

    auto* g = new QGridLayout;
    int riga = 0;
    // riga is captured by reference, so each call fills the next row and the order of the calls is
    // the order on screen. A field spans columns 1 to 3 by default, the three that the
    // municipality's row fills with separate boxes.
    const auto aggiungi = [&](const QString& didascalia, QWidget* campo, int estensione = 3) {
        auto* etichetta = new QLabel(didascalia, this);
        etichetta->setBuddy(campo);
        g->addWidget(etichetta, riga, 0, Qt::AlignRight);
        g->addWidget(campo, riga, 1, 1, estensione);
        ++riga;
    };

    risultato_ =
        solaLettura(casella(this, QStringLiteral("Risultato"), QStringLiteral("Codice Fiscale :")));
    {
        QPalette p = risultato_->palette();
        p.setColor(QPalette::Base, QColor(0, 128, 128));
        p.setColor(QPalette::Text, QColor(255, 255, 0));
        risultato_->setPalette(p);
        QFont f = risultato_->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        risultato_->setFont(f);
    }
    aggiungi(QStringLiteral("Codice Fiscale :"), risultato_);
    cognome_ = casella(this, QStringLiteral("Cognome"), QStringLiteral("Cognome :"));
    aggiungi(QStringLiteral("Cognome :"), cognome_);
    nomi_ = casella(this, QStringLiteral("Nome"), QStringLiteral("Nome/i :"));
    aggiungi(QStringLiteral("Nome/i :"), nomi_);
    data_ = casella(this, QStringLiteral("DataNascita"), QStringLiteral("Data di nascita :"));
    data_->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    data_->setMaxLength(10);
    // Without this, eventFilter() would not see the focus leave the box; comune_ needs the same
    // for its keys.
    data_->installEventFilter(this);
    aggiungi(QStringLiteral("Data di nascita :"), data_, 1);

    sesso_ = new QComboBox(this);
    sesso_->setObjectName(QStringLiteral("Sesso"));
    sesso_->setAccessibleName(QStringLiteral("Sesso :"));
    sesso_->addItems({QStringLiteral("M"), QStringLiteral("F")});
    sesso_->setCurrentIndex(0);
    aggiungi(QStringLiteral("Sesso :"), sesso_, 1);

    comune_ = casella(this, QStringLiteral("Comune"), QStringLiteral("Comune di nascita :"));
    comune_->setMaxLength(40);
    comune_->installEventFilter(this);
    provincia_ = solaLettura(
        casella(this, QStringLiteral("Provincia"), QStringLiteral("Provincia di nascita")));
    codiceComune_ = solaLettura(
        casella(this, QStringLiteral("CodiceComune"), QStringLiteral("Codice del comune")));
    provincia_->setFixedWidth(twip(600));
    codiceComune_->setFixedWidth(twip(900));
    {
        auto* etichetta = new QLabel(QStringLiteral("Comune di nascita :"), this);
        etichetta->setBuddy(comune_);
        g->addWidget(etichetta, riga, 0, Qt::AlignRight);
        g->addWidget(comune_, riga, 1);
        g->addWidget(provincia_, riga, 2);
        g->addWidget(codiceComune_, riga, 3);
        ++riga;
    }
    g->setColumnMinimumWidth(1, twip(3600));

    auto* elabora = new QPushButton(QStringLiteral("&Elabora codice fiscale"), this);
    elabora->setObjectName(QStringLiteral("Elabora"));
    elabora->setAccessibleName(QStringLiteral("Elabora codice fiscale"));
    elabora->setAutoDefault(false);
    auto* esci = new QPushButton(QStringLiteral("&Uscita"), this);
    esci->setObjectName(QStringLiteral("Uscita"));
    esci->setAccessibleName(QStringLiteral("Uscita"));
    esci->setAutoDefault(false);
    connect(elabora, &QPushButton::clicked, this, &CodiceFiscale::elabora);
    connect(esci, &QPushButton::clicked, this, &CodiceFiscale::uscita);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(elabora);
    pulsanti->addWidget(esci);

    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(pulsanti);
    // The size hint is right only once both layouts hold their widgets.
    setFixedSize(sizeHint());

    // Comes last because a failure opens a message over this window, which by then is fully built.
    apriComuni();
}

CodiceFiscale::~CodiceFiscale() = default;

void CodiceFiscale::impostaNominativo(const QString& cognome, const QString& nome) {
    cognome_->setText(cognome);
    nomi_->setText(nome);
}

void CodiceFiscale::apriComuni() {
    try {
        const Connessione archivio(Archivio());
        comuni_ = Comuni::Elenco::leggi(archivio);
    } catch (const Errore& e) {
        // With no list the dialog stays usable for typing, but each new municipality text brings a
        // message, and elabora() refuses because the code box stays empty.
        comuni_.reset();
        fasMsg(e, this);
    }
}

bool CodiceFiscale::eventFilter(QObject* oggetto, QEvent* evento) {
    // The release is used because a filter runs before the box handles the event: at the press the
    // new character would not yet be in the text.
    if (oggetto == comune_ && evento->type() == QEvent::KeyRelease &&
        comune_->text() != comuneVisto_)
        comuneDigitato();
    else if (oggetto == data_ && evento->type() == QEvent::FocusOut) {
        // Only a move to another control counts, not another window coming in front.
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) dataLasciata();
    }
    // The events are only observed; the boxes still get them.
    return QDialog::eventFilter(oggetto, evento);
}

void CodiceFiscale::coloraTesto(QLineEdit* box, const QColor& colore) {
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colore);
    box->setPalette(p);
}

void CodiceFiscale::comuneDigitato() {
    const QString testo = comune_->text().trimmed();
    // Recorded before the early returns, so that after them too a key that changes nothing is
    // ignored.
    comuneVisto_ = comune_->text();
    if (testo.isEmpty()) {
        comunePrecedente_ = testo;
        return;
    }
    if (!comuni_) {
        comunePrecedente_ = testo;
        fasMsg(Errore(NumeroErrore::OggettoNonImpostato,
                      DescrizioneErrore(NumeroErrore::OggettoNonImpostato)),
               this);
        return;
    }
    const Comuni::Comune* trovato = comuni_->primoDa(testo);
    if (trovato && Comuni::iniziaCon(trovato->nome, testo)) {
        // Completes only when the text has grown. After "Ro", typing "m" with "Roma" found puts
        // "Roma" in the box with its last letter selected, so the next key replaces that letter.
        // Backspace then leaves "Rom", no longer than before, and the completion does not come
        // straight back.
        if (testo.size() > comunePrecedente_.size()) {
            comune_->setText(trovato->nome);
            comune_->setSelection(static_cast<int>(testo.size()),
                                  static_cast<int>(trovato->nome.size() - testo.size()));
            provincia_->setText(trovato->provincia);
            codiceComune_->setText(trovato->codice);
        }
        // Black is also the state that lets the message below be shown again at the next miss.
        coloraTesto(comune_, kNero);
    } else {
        // Said once each time the text leaves the list: while it stays out, it stays red.
        if (comune_->palette().color(QPalette::Text) == kNero)
            messaggio(QStringLiteral("Comune non in elenco"), MsgIcon::None, MsgButtons::Ok, this);
        // elabora() knows this mark and refuses to compute while it stands in the code box.
        provincia_->setText(QStringLiteral("?"));
        codiceComune_->setText(QStringLiteral("?"));
        comune_->setFocus();
        coloraTesto(comune_, kRossoScuro);
    }
    // Holds the typed part, not the completed name: after "Rom" became "Roma", a further letter
    // must still count as growth from three to four.
    comunePrecedente_ = testo;
    // Read again because setText() may have completed the name; otherwise the next key release
    // would look like a change.
    comuneVisto_ = comune_->text();
}

// Warns by sound and colour only and does not hold the focus; elabora() tests the date again and
// stops there.
void CodiceFiscale::dataLasciata() {
    if (Formato::leggiData(data_->text()).isValid()) {
        coloraTesto(data_, kNero);
    } else {
        ui().beep();
        coloraTesto(data_, kRossoScuro);
    }
}

void CodiceFiscale::elabora() {
    // A code refused now must not stand for the data now typed, nor be offered on leaving.
    risultato_->clear();
    const QDate nascita = Formato::leggiData(data_->text());
    if (!nascita.isValid()) {
        messaggio(QStringLiteral("La data di nascita non e' valida."), MsgIcon::None,
                  MsgButtons::Ok, this);
        return;
    }
    const QString codiceComune = codiceComune_->text().trimmed();
    // Without a municipality's code the result would look like a fiscal code and be wrong.
    if (codiceComune.isEmpty() || codiceComune == QStringLiteral("?")) {
        messaggio(QStringLiteral("Il comune di nascita non è stato scelto dall'elenco: "
                                 "scrivere il nome del comune e sceglierlo tra quelli proposti, "
                                 "poi elaborare di nuovo il codice fiscale."),
                  MsgIcon::Exclamation, MsgButtons::Ok, this);
        // Puts the user back in the box from which the code is filled, as the code box itself is
        // read-only.
        comune_->setFocus();
        return;
    }
    risultato_->setText(CalcoloCodFis(cognome_->text(), nomi_->text(), nascita,
                                      sesso_->currentText(), codiceComune));
}

void CodiceFiscale::uscita() {
    // An empty result box means nothing was computed or the last attempt was refused, so no
    // question is asked. The dialog closes whatever the answer, and only Yes fills daScrivere_.
    // Esc and the title bar's close button do not pass through here and leave it empty.
    if (!risultato_->text().isEmpty() &&
        messaggio(QStringLiteral("Si vuole inserire il codice fiscale elaborato come dato "
                                 "dell'incaricato ?"),
                  MsgIcon::Question, MsgButtons::YesNo, this) == MsgResult::Yes)
        daScrivere_ = risultato_->text();
    accept();
}
