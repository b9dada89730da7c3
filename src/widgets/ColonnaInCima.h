#pragma once

#include <QTableWidget>

// A one-column table whose new lines come on top, all as high as the header's default
// section, like a till roll. A table repaints everything it shows when a line is inserted,
// though every line on screen only moves down by one line's height: this one moves the
// pixels already on screen down and draws the new strip on top alone.
class ColonnaInCima : public QTableWidget {
public:
    explicit ColonnaInCima(QWidget* parent = nullptr);

    // The item becomes the first line; the table owns it.
    void aggiungiInCima(QTableWidgetItem* voce);

protected:
    void doItemsLayout() override;

private:
    // Set while the layout that follows an insertion runs: the geometry of the rows and the
    // scroll bars is brought up to date, and what is on screen is not drawn again.
    bool soloGeometrie_ = false;
};
