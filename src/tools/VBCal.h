#pragma once

#include <QDate>
#include <QDialog>
#include <QImage>
#include <QPointF>

class QLabel;
class QPushButton;
class QScrollBar;

// The date the calendar picker returns to its caller, read after the window has closed.
extern QDate DataCalendario;

// The calendar picker: a month drawn by the window itself, a title strip with the weekday
// names and a 7 x 6 grid of day cells. A double-click on a day or Enter returns the day;
// "Uscita" or Esc returns today. Show it with exec() and read DataCalendario afterwards.
class VBCal : public QDialog {
    Q_OBJECT
public:
    explicit VBCal(QWidget* parent = nullptr);

    // Redraws the whole calendar for the shown month and highlights the shown day.
    void AggData();

    // Weekday of the month's first day, Sunday = 1 ... Saturday = 7.
    static int primoGiorno(int anno, int mese);
    // The cell (1 to 42, row by row from the top left) that holds the day.
    static int cellaDelGiorno(int anno, int mese, int giorno);
    // The day a cell stands for: below 1 or beyond the month's last day for empty cells.
    static int giornoDellaCella(int anno, int mese, int cella);

    int anno() const { return anno_; }
    int mese() const { return mese_; }
    int giorno() const { return giorno_; }
    // The day cells now drawn inverted (highlighted), in cell order.
    QList<int> celleEvidenziate() const;
    // The hidden date text, "DD/MM/YYYY".
    QString testoData() const;

    QWidget* griglia() const;
    QScrollBar* barraMese() const { return barraMese_; }
    QScrollBar* barraAnno() const { return barraAnno_; }

    // A click on the grid at a point in grid units (x 0 to 7, y 0 to 6).
    void clic(const QPointF& unita);
    // A double-click there: acts as a click, then returns the date text and closes.
    void doppioClic(const QPointF& unita);
    // Enter: returns the shown day and closes.
    void OK();
    // "Uscita" and Esc: return today and close.
    void Uscita();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    class Striscia;
    class Griglia;

    void apertura();
    void barraCambiata();
    void evidenzia();
    void inverti(int giorno);
    QRect rettangoloCella(int cella) const;

    int anno_ = 2000;
    int mese_ = 1;
    int giorno_ = 1;
    int evidenziatoPrima_ = 0;
    QString testoData_;
    QImage superficieStriscia_;
    QImage superficieGriglia_;

    Striscia* striscia_ = nullptr;
    Griglia* griglia_ = nullptr;
    QLabel* data_ = nullptr;
    QPushButton* oggi_ = nullptr;
    QPushButton* uscita_ = nullptr;
    QPushButton* ok_ = nullptr;
    QScrollBar* barraMese_ = nullptr;
    QScrollBar* barraAnno_ = nullptr;
};
