#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QCategoryAxis;
class QChart;
class QChartView;

// A bar chart of a few series over named categories (days, months, suppliers), drawn in the
// window's own palette so that it reads on a light or a dark desktop. Hovering a bar shows
// its category, series and value in the program's format.
class GraficoBarre : public QWidget {
    Q_OBJECT
public:
    enum class Verso { Verticale, Orizzontale };

    struct Serie {
        QString nome;
        QColor colore;
        QList<double> valori;  // one for each category
    };
    // A value as the tooltip and the axis show it ("1.234,50 €", "58 %").
    using Formato = std::function<QString(double)>;

    GraficoBarre(Verso verso, QWidget* parent = nullptr);

    // Replaces what the chart shows; no category shows an empty chart. The value axis's
    // labels are written by the printf-like pattern given ("%.0f €").
    void mostra(const QStringList& categorie, const QList<Serie>& serie, Formato formato,
                const QString& formatoAsse = QStringLiteral("%.0f"));

    const QStringList& categorie() const { return categorie_; }
    const QList<Serie>& serie() const { return serie_; }
    // The text a bar's tooltip shows.
    QString suggerimento(int serie, int categoria) const;

    // Colours that read on a light and on a dark background alike.
    static QColor blu();
    static QColor verde();

protected:
    void changeEvent(QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void ricostruisci();
    // Names as many categories as there is room for along their axis.
    void etichette();
    void coloriDellaPalette();

    Verso verso_;
    QChartView* vista_ = nullptr;
    QChart* grafico_ = nullptr;
    QCategoryAxis* asseCategorie_ = nullptr;
    int passoEtichette_ = 0;  // every how many categories one is named
    QStringList categorie_;
    QList<Serie> serie_;
    Formato formato_;
    QString formatoAsse_;
};
