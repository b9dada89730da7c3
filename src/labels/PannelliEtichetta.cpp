#include "labels/PannelliEtichetta.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

#include "core/Formato.h"
#include "data/Prodotti.h"
#include "widgets/Immagine.h"

namespace {
struct Voce {
    const char* nome;
    const char* intestazione;
};
// Object names and headings, in the order they are laid out (two by two).
constexpr Voce kPannelli[] = {
    {"Prodotto", "PRODOTTO / ARTICOLO"},
    {"Prezzo", "PREZZO"},
    {"Taglia", "TAGLIA"},
    {"Colore", "COLORE"},
    {"CodiceFornitore", "COD. ART. FORN."},
    {"Categoria", "CATEGORIA"},
    {"Marca", "MARCA"},
    {"Destinazione", "DESTINAZIONE"},
};
constexpr int kLatoFoto = 160;
}  // namespace

PannelliEtichetta::PannelliEtichetta(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PannelliEtichetta"));
    auto* griglia = new QGridLayout(this);
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->setVerticalSpacing(2);
    // The name across both columns, where a long one has room; the others two by two.
    int i = 0;
    for (const Voce& v : kPannelli) {
        const QString intestazione = QString::fromUtf8(v.intestazione);
        auto* titolo = new QLabel(intestazione, this);
        QLabel* p = pannello(QString::fromLatin1(v.nome), intestazione);
        titolo->setBuddy(p);
        const int posto = i == 0 ? 0 : i + 1;
        const int riga = (posto / 2) * 2;
        const int colonne = i == 0 ? 2 : 1;
        griglia->addWidget(titolo, riga, posto % 2, 1, colonne);
        griglia->addWidget(p, riga + 1, posto % 2, 1, colonne);
        ++i;
    }
    griglia->setColumnStretch(0, 1);
    griglia->setColumnStretch(1, 1);
    QLabel* nome = pannelli_.value(QStringLiteral("Prodotto"));
    QFont grassetto = nome->font();
    grassetto.setBold(true);
    nome->setFont(grassetto);
    pannelli_.value(QStringLiteral("Prezzo"))->setFont(grassetto);

    foto_ = new QLabel(this);
    foto_->setObjectName(QStringLiteral("Foto"));
    foto_->setToolTip(QStringLiteral("Foto del prodotto"));
    foto_->setAccessibleName(foto_->toolTip());
    foto_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    foto_->setScaledContents(true);  // stretched into the square
    foto_->setFixedSize(kLatoFoto, kLatoFoto);
}

QLabel* PannelliEtichetta::pannello(const QString& nome, const QString& intestazione) {
    auto* p = new QLabel(this);
    p->setObjectName(nome);
    p->setAccessibleName(intestazione);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    p->setPalette(pal);
    p->setMinimumWidth(120);
    // A long description is cut at the panel's edge rather than widening the window.
    p->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    p->setMinimumHeight(p->fontMetrics().height() + 8);
    p->setTextFormat(Qt::PlainText);  // a description is never markup
    p->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pannelli_.insert(nome, p);
    return p;
}

QString PannelliEtichetta::testo(const QString& nome) const {
    return pannelli_.value(nome)->text();
}

void PannelliEtichetta::mostra(const DatiProdotto& d) {
    pannelli_.value(QStringLiteral("Prodotto"))->setText(d.prodotto);
    QLabel* prezzo = pannelli_.value(QStringLiteral("Prezzo"));
    // haPrezzo separates a missing price from a price of zero: zero is still formatted, while a
    // missing one leaves both the panel and its tip empty.
    prezzo->setText(d.haPrezzo ? Formato::euro(d.prezzo) : QString());
    prezzo->setToolTip(d.haPrezzo ? Formato::lire(d.prezzo) : QString());
    pannelli_.value(QStringLiteral("Taglia"))->setText(d.taglia);
    pannelli_.value(QStringLiteral("Colore"))->setText(d.colore);
    pannelli_.value(QStringLiteral("CodiceFornitore"))->setText(d.codiceFornitore);
    pannelli_.value(QStringLiteral("Categoria"))->setText(d.categoria);
    pannelli_.value(QStringLiteral("Marca"))->setText(d.marca);
    pannelli_.value(QStringLiteral("Destinazione"))->setText(d.destinazione);
}

void PannelliEtichetta::mostraFoto(const QByteArray& foto) {
    // Decoded straight at the frame's pixels when larger: a camera's photo is many times the
    // frame, and printing a sheet shows the photo of every filled cell.
    foto_->setPixmap(
        immagineDaMostrare(foto, foto_->contentsRect().size(), foto_->devicePixelRatioF()));
}

void PannelliEtichetta::pulisci() {
    // Clearing a label leaves its tooltip in place, hence the separate reset of the price tip.
    for (QLabel* p : std::as_const(pannelli_)) p->clear();
    pannelli_.value(QStringLiteral("Prezzo"))->setToolTip(QString());
    foto_->clear();
}
