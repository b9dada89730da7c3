#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWidget>

#include "data/Prodotti.h"

class QLabel;

// The product panels of the goods-in and goods-out window and the photo beside them.
class PannelliProdotto : public QWidget {
    Q_OBJECT
public:
    explicit PannelliProdotto(QWidget* parent = nullptr);

    void mostra(const DatiProdotto& p);
    // The stock figure after a recording.
    void mostraPezzi(qint64 pezzi);
    // The photo's stored bytes; empty (or unreadable) shows no photo.
    void mostraFoto(const QByteArray& foto);
    // Every panel, the price tooltip and the photo emptied.
    void pulisci();

    QString prodotto() const;

    // Once the window around the panels is laid out for good (a dialog of fixed size): each
    // panel keeps the size it got, so that a new text repaints that panel alone instead of
    // laying out the whole window again, and a long text no longer moves the columns.
    void fissaMisure();

private:
    QLabel* pannello(const QString& nome, const QString& caption);
    void scrivi(const QString& nome, const QString& testo);

    QHash<QString, QLabel*> pannelli_;
    QLabel* foto_ = nullptr;
};
