/*
 * Draws series of values as vertical or horizontal bars with Qt Charts. New data is stored first
 * and the series and axes are then rebuilt from nothing, so no state of the previous chart is
 * carried over. The naming of categories is a separate step, repeated when the widget or the plot
 * area changes size; the step last used is remembered, and this stops the loop in which new labels
 * move the plot area and the plot area asks for new labels. Colours come from the palette and are
 * applied again after each rebuild and palette change.
 */
#include "reports/GraficoBarre.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QEvent>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {}  // namespace

GraficoBarre::GraficoBarre(Verso verso, QWidget* parent) : QWidget(parent), verso_(verso) {
    grafico_ = new QChart;
    grafico_->setAnimationOptions(QChart::NoAnimation);
    grafico_->setBackgroundVisible(false);
    grafico_->setPlotAreaBackgroundVisible(false);
    grafico_->setMargins(QMargins(2, 2, 2, 2));
    grafico_->legend()->setAlignment(Qt::AlignTop);
    // The view takes ownership of the chart.
    vista_ = new QChartView(grafico_, this);
    vista_->setObjectName(QStringLiteral("VistaGrafico"));
    vista_->setRenderHint(QPainter::Antialiasing);
    vista_->setFrameShape(QFrame::NoFrame);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(vista_);
    // The true plot area is known only after the chart's layout, hence the second look at the
    // labels. Until the first rebuild there is no axis, and etichette() returns at once.
    connect(grafico_, &QChart::plotAreaChanged, this, &GraficoBarre::etichette);
    coloriDellaPalette();
}

QColor GraficoBarre::blu() {
    return QColor(0x3a, 0x7b, 0xd5);
}

QColor GraficoBarre::verde() {
    return QColor(0x2e, 0x9e, 0x5b);
}

void GraficoBarre::mostra(const QStringList& categorie, const QList<Serie>& serie, Formato formato,
                          const QString& formatoAsse) {
    categorie_ = categorie;
    serie_ = serie;
    formato_ = std::move(formato);
    formatoAsse_ = formatoAsse;
    ricostruisci();
}

// Indexes out of range give an empty text, and a series shorter than the categories counts as 0
// where it has no value. arg() with three strings replaces them in one pass, so a "%2" inside a
// category's name stays as it is.
QString GraficoBarre::suggerimento(int serie, int categoria) const {
    if (serie < 0 || serie >= serie_.size() || categoria < 0 || categoria >= categorie_.size())
        return {};
    const Serie& s = serie_.at(serie);
    const double v = s.valori.value(categoria);
    return QStringLiteral("%1 - %2: %3")
        .arg(categorie_.at(categoria), s.nome, formato_ ? formato_(v) : QString::number(v));
}

void GraficoBarre::ricostruisci() {
    grafico_->removeAllSeries();
    for (QAbstractAxis* a : grafico_->axes()) {
        grafico_->removeAxis(a);
        // removeAxis hands the axis back to the caller, so it must be deleted here; the series are
        // deleted by removeAllSeries.
        delete a;
    }
    // Until the new axis exists, a change of the plot area finds null and etichette() does
    // nothing.
    asseCategorie_ = nullptr;
    QAbstractBarSeries* barre = nullptr;
    if (verso_ == Verso::Verticale)
        barre = new QBarSeries;
    else
        barre = new QHorizontalBarSeries;
    // Both start from 0, so zero is in the range whatever the values: 40 and 70 give 0 to 70, -5
    // and 3 give -5 to 3.
    double massimo = 0, minimo = 0;
    for (int i = 0; i < serie_.size(); ++i) {
        const Serie& s = serie_.at(i);
        auto* insieme = new QBarSet(s.nome);
        insieme->setColor(s.colore);
        insieme->setBorderColor(s.colore);
        for (int k = 0; k < categorie_.size(); ++k) {
            const double v = s.valori.value(k);
            *insieme << v;
            massimo = std::max(massimo, v);
            minimo = std::min(minimo, v);
        }
        // i is captured by value and is the place in serie_, the same that suggerimento expects.
        connect(insieme, &QBarSet::hovered, this, [this, i](bool sopra, int categoria) {
            if (sopra)
                QToolTip::showText(QCursor::pos(), suggerimento(i, categoria), vista_);
            else
                QToolTip::hideText();
        });
        barre->append(insieme);
    }
    grafico_->addSeries(barre);

    // Categories by their place, so that a long run (31 days) names only as many as there
    // is room for.
    asseCategorie_ = new QCategoryAxis;
    asseCategorie_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    asseCategorie_->setGridLineVisible(false);
    auto* asseValori = new QValueAxis;
    // With no data, or zeros only, both ends would be 0; the range becomes 0 to 1 instead.
    // applyNiceNumbers may then change the ends and the number of ticks set below.
    asseValori->setRange(minimo, massimo > minimo ? massimo : minimo + 1);
    asseValori->setTickCount(verso_ == Verso::Verticale ? 4 : 5);
    asseValori->applyNiceNumbers();
    asseValori->setLabelFormat(formatoAsse_);
    QFont piccolo = font();
    // A 9-point font becomes 7.65; a 7-point one would be 5.95 and stops at 6.
    piccolo.setPointSizeF(std::max(6.0, piccolo.pointSizeF() * 0.85));
    asseCategorie_->setLabelsFont(piccolo);
    asseValori->setLabelsFont(piccolo);
    grafico_->legend()->setFont(piccolo);
    if (verso_ == Verso::Verticale) {
        grafico_->addAxis(asseCategorie_, Qt::AlignBottom);
        grafico_->addAxis(asseValori, Qt::AlignLeft);
    } else {
        grafico_->addAxis(asseCategorie_, Qt::AlignLeft);
        grafico_->addAxis(asseValori, Qt::AlignBottom);
    }
    barre->attachAxis(asseCategorie_);
    barre->attachAxis(asseValori);
    grafico_->legend()->setVisible(serie_.size() > 1);
    // 0 is never a valid step, so the call below cannot take the early return and does name the
    // new axis.
    passoEtichette_ = 0;
    etichette();
    coloriDellaPalette();
}

// Example: 31 days on a vertical-bar chart 600 pixels wide, the widest name 14 pixels, so 30 with
// its gap. Then 600 / 30 = 20 names fit, the step is (31 + 19) / 20 = 2, and 16 names are written,
// from index 0 to index 30.
void GraficoBarre::etichette() {
    if (!asseCategorie_) return;
    const int n = static_cast<int>(categorie_.size());
    // As many names as fit along the axis, evenly spaced, the first always.
    const QFontMetrics fm(asseCategorie_->labelsFont());
    int misura = 1;
    for (const QString& c : categorie_)
        misura = std::max(
            misura, verso_ == Verso::Verticale ? fm.horizontalAdvance(c) + 16 : fm.height() + 4);
    const QRectF area = grafico_->plotArea();
    // Before the first layout the plot area is empty; a share of the widget's own size stands in
    // for it.
    const double lunghezza = verso_ == Verso::Verticale
                                 ? (area.width() > 0 ? area.width() : width() * 0.8)
                                 : (area.height() > 0 ? area.height() : height() * 0.7);
    const int entrano = std::max(1, static_cast<int>(lunghezza / misura));
    const int passo = std::max(1, (n + entrano - 1) / entrano);
    // The plot area changes with the labels: the same step leaves them as they are.
    if (passo == passoEtichette_) return;
    passoEtichette_ = passo;
    for (const QString& l : asseCategorie_->categoriesLabels()) asseCategorie_->remove(l);
    // Bars stand at 0, 1, 2 and so on, and half a place is left at each end: three categories run
    // from -0.5 to 2.5.
    asseCategorie_->setRange(-0.5, std::max(0, n) - 0.5);
    // The value given with a name is its index, so the name falls on its own group of bars even
    // when others are skipped.
    for (int k = 0; k < n; k += passo) asseCategorie_->append(categorie_.at(k), k);
}

void GraficoBarre::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    etichette();
}

// Axes are made anew at each rebuild with colours of their own, so this must run after they are
// added to the chart.
void GraficoBarre::coloriDellaPalette() {
    const QPalette& p = palette();
    const QColor testo = p.color(QPalette::Text);
    const QColor griglia = p.color(QPalette::Mid);
    grafico_->legend()->setLabelColor(testo);
    for (QAbstractAxis* a : grafico_->axes()) {
        a->setLabelsColor(testo);
        a->setTitleBrush(testo);
        a->setLinePenColor(griglia);
        a->setGridLineColor(griglia);
    }
    vista_->setBackgroundBrush(p.brush(QPalette::Base));
}

void GraficoBarre::changeEvent(QEvent* evento) {
    if (evento->type() == QEvent::PaletteChange) coloriDellaPalette();
    QWidget::changeEvent(evento);
}
