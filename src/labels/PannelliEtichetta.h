#pragma once

#include <QByteArray>
#include <QHash>
#include <QWidget>

class QLabel;
struct DatiProdotto;

// The product panels of the label window, each under its heading, and the photo, which the
// window places itself. What a label prints (name, supplier code, brand, size, colour, price)
// is what these panels show.
class PannelliEtichetta : public QWidget {
    Q_OBJECT
public:
    explicit PannelliEtichetta(QWidget* parent = nullptr);

    // Fills the eight panels and the price's lire tip; a Null field shows as empty text.
    void mostra(const DatiProdotto& p);
    // The photo's stored bytes, stretched into the square frame; empty shows none.
    void mostraFoto(const QByteArray& foto);
    // Every panel, the tip and the photo emptied.
    void pulisci();

    QString prodotto() const { return testo(QStringLiteral("Prodotto")); }
    QString prezzo() const { return testo(QStringLiteral("Prezzo")); }
    QString taglia() const { return testo(QStringLiteral("Taglia")); }
    QString colore() const { return testo(QStringLiteral("Colore")); }
    QString codiceFornitore() const { return testo(QStringLiteral("CodiceFornitore")); }
    QString marca() const { return testo(QStringLiteral("Marca")); }
    QLabel* foto() const { return foto_; }

private:
    QString testo(const QString& nome) const;
    QLabel* pannello(const QString& nome, const QString& intestazione);

    QHash<QString, QLabel*> pannelli_;
    QLabel* foto_ = nullptr;
};
