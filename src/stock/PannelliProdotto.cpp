/*
 * Builds a grid of captioned text panels with a photo beside it, and fills or empties them from a
 * product's data. The constructor makes one panel for each entry of a fixed table and registers it
 * in a hash under its object name. Later writes find a panel by that name, so the table and the
 * names used in the methods must agree. New texts and photos are compared with what is shown
 * before they are set, so an unchanged text is not laid out again.
 */
#include "stock/PannelliProdotto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/Formato.h"
#include "widgets/Immagine.h"

namespace {
// nome is both the object name and the key in pannelli_, and is read as Latin-1; caption may hold
// accents and is read as UTF-8.
struct Voce {
    const char* nome;
    const char* caption;
};
// Object names and captions, in the order they are laid out.
constexpr Voce kPannelli[] = {
    {"Prodotto", "Prodotto"},        {"Quantita", "Quantità in magazzino"},
    {"Prezzo", "Prezzo di vendita"}, {"Categoria", "Categoria prodotto"},
    {"Colore", "Colore prodotto"},   {"Destinazione", "Destinazione prodotto"},
    {"Taglia", "Taglia prodotto"},   {"Marca", "Marca prodotto"},
};
// A panel's text can be selected and copied, but the machinery for that is built only while
// the pointer is over the panel or a selection is held: a plain label lays out its text
// with less work, and every scan rewrites the panels.
class Pannello final : public QLabel {
public:
    using QLabel::QLabel;

    void scrivi(const QString& testo) {
        if (testo == text()) return;
        // The pointer's leaving switches nothing off: the next new text does, once neither the
        // pointer nor a selection holds the panel.
        if (!underMouse() && !hasSelectedText()) setTextInteractionFlags(Qt::NoTextInteraction);
        setText(testo);
    }

protected:
    void enterEvent(QEnterEvent* e) override {
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        QLabel::enterEvent(e);
    }
};

// The cast is unchecked. It holds for labels made by pannello(), the one place that fills
// pannelli_; foto_ is a plain QLabel and must not be passed here.
Pannello* comePannello(QLabel* l) {
    return static_cast<Pannello*>(l);
}
}  // namespace

PannelliProdotto::PannelliProdotto(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PannelliProdotto"));
    auto* griglia = new QGridLayout;
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->setVerticalSpacing(2);
    int i = 0;
    for (const Voce& v : kPannelli) {
        const QString caption = QString::fromUtf8(v.caption);
        auto* etichetta = new QLabel(caption, this);
        QLabel* p = pannello(QString::fromLatin1(v.nome), caption);
        etichetta->setBuddy(p);
        // The description runs across the whole width; the rest go two by two.
        if (i == 0) {
            griglia->addWidget(etichetta, 0, 0, 1, 2);
            griglia->addWidget(p, 1, 0, 1, 2);
        } else {
            // Each pair takes two grid rows, captions above texts, from row 2 on. Quantita (i = 1)
            // and Prezzo (i = 2) get row 2, columns 0 and 1; Marca (i = 7) gets row 2 + 3 * 2 = 8,
            // column 0.
            const int riga = 2 + ((i - 1) / 2) * 2;
            const int colonna = (i - 1) % 2;
            griglia->addWidget(etichetta, riga, colonna);
            griglia->addWidget(p, riga + 1, colonna);
        }
        ++i;
    }
    // Must follow the loop, because pannello() registers the panels there. Only the weight
    // changes, on a copy of the panel's own font.
    QFont grande = pannelli_.value(QStringLiteral("Prodotto"))->font();
    grande.setBold(true);
    for (const char* nome : {"Prodotto", "Quantita", "Prezzo"})
        pannelli_.value(QString::fromLatin1(nome))->setFont(grande);

    foto_ = new QLabel(this);
    foto_->setObjectName(QStringLiteral("Foto"));
    foto_->setToolTip(QStringLiteral("Foto del prodotto"));
    foto_->setAccessibleName(foto_->toolTip());
    foto_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    foto_->setScaledContents(true);  // shown stretched
    foto_->setFixedSize(200, 200);

    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    // The grid takes all the spare width; the photo keeps its fixed size, held at the top by the
    // stretch below it.
    fila->addLayout(griglia, 1);
    auto* colonnaFoto = new QVBoxLayout;
    colonnaFoto->addWidget(foto_);
    colonnaFoto->addStretch(1);
    fila->addLayout(colonnaFoto);
}

QLabel* PannelliProdotto::pannello(const QString& nome, const QString& caption) {
    auto* p = new Pannello(this);
    p->setObjectName(nome);
    p->setAccessibleName(caption);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);  // on white whatever the desktop's colours
    p->setPalette(pal);
    p->setMinimumWidth(160);
    p->setMinimumHeight(p->fontMetrics().height() + 8);
    p->setTextFormat(Qt::PlainText);  // a description is never markup
    pannelli_.insert(nome, p);
    return p;
}

void PannelliProdotto::scrivi(const QString& nome, const QString& testo) {
    // nome must come from kPannelli: for any other name value() gives a null pointer, which is
    // dereferenced here.
    comePannello(pannelli_.value(nome))->scrivi(testo);
}

void PannelliProdotto::mostra(const DatiProdotto& d) {
    scrivi(QStringLiteral("Prodotto"), d.prodotto);
    mostraPezzi(d.pezzi);
    // A product without a price gets an empty panel and an empty tooltip, not a price of zero.
    scrivi(QStringLiteral("Prezzo"), d.haPrezzo ? Formato::euro(d.prezzo) : QString());
    QLabel* prezzo = pannelli_.value(QStringLiteral("Prezzo"));
    const QString lire = d.haPrezzo ? Formato::lire(d.prezzo) : QString();
    if (prezzo->toolTip() != lire) prezzo->setToolTip(lire);
    scrivi(QStringLiteral("Categoria"), d.categoria);
    scrivi(QStringLiteral("Colore"), d.colore);
    scrivi(QStringLiteral("Destinazione"), d.destinazione);
    scrivi(QStringLiteral("Taglia"), d.taglia);
    scrivi(QStringLiteral("Marca"), d.marca);
}

void PannelliProdotto::mostraPezzi(qint64 pezzi) {
    scrivi(QStringLiteral("Quantita"), QString::number(pezzi));
}

void PannelliProdotto::mostraFoto(const QByteArray& foto) {
    const QPixmap img =
        immagineDaMostrare(foto, foto_->contentsRect().size(), foto_->devicePixelRatioF());
    const QPixmap ora = foto_->pixmap();
    // Equal cache keys mean the same pixmap is already up, so it is not set again. Two null
    // pixmaps also compare equal.
    if (img.isNull() != ora.isNull() || img.cacheKey() != ora.cacheKey()) foto_->setPixmap(img);
}

void PannelliProdotto::pulisci() {
    // scrivi() reads pannelli_ without changing it, so the iterator stays valid.
    for (auto it = pannelli_.cbegin(); it != pannelli_.cend(); ++it) scrivi(it.key(), QString());
    pannelli_.value(QStringLiteral("Prezzo"))->setToolTip(QString());
    if (!foto_->pixmap().isNull()) foto_->clear();
}

void PannelliProdotto::fissaMisure() {
    // size() is what the layout last gave, so calling this before the layout has run would freeze
    // a provisional size.
    for (QLabel* p : std::as_const(pannelli_)) p->setFixedSize(p->size());
}

QString PannelliProdotto::prodotto() const {
    return pannelli_.value(QStringLiteral("Prodotto"))->text();
}
