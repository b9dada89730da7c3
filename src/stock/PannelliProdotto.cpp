#include "stock/PannelliProdotto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/Formato.h"

namespace {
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
            const int riga = 2 + ((i - 1) / 2) * 2;
            const int colonna = (i - 1) % 2;
            griglia->addWidget(etichetta, riga, colonna);
            griglia->addWidget(p, riga + 1, colonna);
        }
        ++i;
    }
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
    fila->addLayout(griglia, 1);
    auto* colonnaFoto = new QVBoxLayout;
    colonnaFoto->addWidget(foto_);
    colonnaFoto->addStretch(1);
    fila->addLayout(colonnaFoto);
}

QLabel* PannelliProdotto::pannello(const QString& nome, const QString& caption) {
    auto* p = new QLabel(this);
    p->setObjectName(nome);
    p->setAccessibleName(caption);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    p->setPalette(pal);
    p->setMinimumWidth(160);
    p->setMinimumHeight(p->fontMetrics().height() + 8);
    p->setTextFormat(Qt::PlainText);  // a description is never markup
    p->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pannelli_.insert(nome, p);
    return p;
}

void PannelliProdotto::mostra(const DatiProdotto& d) {
    pannelli_.value(QStringLiteral("Prodotto"))->setText(d.prodotto);
    mostraPezzi(d.pezzi);
    QLabel* prezzo = pannelli_.value(QStringLiteral("Prezzo"));
    prezzo->setText(d.haPrezzo ? Formato::euro(d.prezzo) : QString());
    prezzo->setToolTip(d.haPrezzo ? Formato::lire(d.prezzo) : QString());
    pannelli_.value(QStringLiteral("Categoria"))->setText(d.categoria);
    pannelli_.value(QStringLiteral("Colore"))->setText(d.colore);
    pannelli_.value(QStringLiteral("Destinazione"))->setText(d.destinazione);
    pannelli_.value(QStringLiteral("Taglia"))->setText(d.taglia);
    pannelli_.value(QStringLiteral("Marca"))->setText(d.marca);
}

void PannelliProdotto::mostraPezzi(qint64 pezzi) {
    pannelli_.value(QStringLiteral("Quantita"))->setText(QString::number(pezzi));
}

void PannelliProdotto::mostraFoto(const QByteArray& foto) {
    QPixmap img;
    if (!foto.isEmpty()) img.loadFromData(foto);
    foto_->setPixmap(img);
}

void PannelliProdotto::pulisci() {
    for (QLabel* p : std::as_const(pannelli_)) p->clear();
    pannelli_.value(QStringLiteral("Prezzo"))->setToolTip(QString());
    foto_->clear();
}

QString PannelliProdotto::prodotto() const {
    return pannelli_.value(QStringLiteral("Prodotto"))->text();
}
