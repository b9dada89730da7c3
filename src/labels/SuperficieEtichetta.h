#pragma once

#include <QImage>
#include <QWidget>

// A picture surface with a persistent image: the label preview, and the hidden surfaces
// labels are drawn on while a sheet prints. Its height is fixed by its owner; drawing a label
// sets its width.
class SuperficieEtichetta : public QWidget {
    Q_OBJECT
public:
    SuperficieEtichetta(const QString& nome, int altezza, int larghezza, QWidget* parent = nullptr);

    const QImage& immagine() const { return immagine_; }
    int altezza() const { return altezza_; }
    // Takes the image and the image's width.
    void impostaImmagine(const QImage& immagine);
    // A picture painted at the top left corner, over what the surface held; the size stays.
    void dipingi(const QImage& immagine);
    // Back to white.
    void pulisci();

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    int altezza_;
    QImage immagine_;
};
