#pragma once

#include <QTableView>

// A table view whose grid lines are filled as one-pixel rectangles. A plain table draws them
// with a pen, which the raster engine lays down a pixel at a time (near 20,000 instructions
// for a line across a grid, a tenth of a product card's move). This one leaves the cells where
// the plain table puts them and fills the same pixels in the same colour. Right-to-left layout
// and any grid style other than a solid line are drawn by the plain table.
class TabellaGriglia : public QTableView {
public:
    explicit TabellaGriglia(QWidget* parent = nullptr);

    void setGridStyle(Qt::PenStyle stile);
    Qt::PenStyle gridStyle() const { return stile_; }

protected:
    void paintEvent(QPaintEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    bool riempie() const;
    // The plain table's own pen: none where this one fills the lines.
    void impostaPenna();
    Qt::PenStyle stile_ = Qt::SolidLine;
};
