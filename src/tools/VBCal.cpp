/*
 * Draws a month calendar into two off-screen images and turns mouse, keyboard and scroll bar input
 * into one chosen date. Year, month and day live in the dialog; changing the month repaints both
 * images, while a click only inverts cells in the grid image already drawn. The two inner widgets
 * copy those images to the screen, and the grid widget converts mouse positions to grid units for
 * the dialog's handlers. Each closing handler stores its result in the global before ending the
 * dialog, so the caller reads it after exec().
 */
#include "tools/VBCal.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "core/Applicazione.h"
#include "core/Interaction.h"

QDate DataCalendario;

namespace {
constexpr int kColonna = 34;  // pixels of one day column
constexpr int kRiga = 24;     // pixels of one row of the grid
// Height in pixels of the title strip, which holds two lines of text: the month at the top, the
// weekdays at the bottom.
constexpr int kStriscia = 34;

// Zero-padded, so 5 March 2024 gives "05/03/2024"; doppioClic() parses this text back and relies
// on the same layout.
QString testoGiorno(int anno, int mese, int giorno) {
    return QStringLiteral("%1/%2/%3")
        .arg(giorno, 2, 10, QLatin1Char('0'))
        .arg(mese, 2, 10, QLatin1Char('0'))
        .arg(anno, 4, 10, QLatin1Char('0'));
}
}  // namespace

// A picture surface that shows the image the calendar draws on it.
class VBCal::Striscia : public QWidget {
public:
    Striscia(const QImage* immagine, QWidget* parent) : QWidget(parent), immagine_(immagine) {
        setFixedSize(immagine->size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, *immagine_);
    }

private:
    // Not owned: points to a QImage member of the dialog, so what AggData() draws there shows at
    // the next update().
    const QImage* immagine_;
};

// Shows the grid image and passes clicks on to the dialog, which alone knows which day lies under
// a point.
class VBCal::Griglia : public QWidget {
public:
    Griglia(VBCal* calendario, const QImage* immagine)
        : QWidget(calendario), c_(calendario), immagine_(immagine) {
        setFixedSize(immagine->size());
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, *immagine_);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release that ends a double-click is not a click of its own.
        if (dopoDoppio_) {
            // Qt sends press, release, double-click, release: the first release has already
            // selected the day, so the last one is swallowed.
            dopoDoppio_ = false;
            return;
        }
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            c_->clic(unita(e->position()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        dopoDoppio_ = true;
        c_->doppioClic(unita(e->position()));
    }

private:
    // Scales pixels to 7 columns by 6 rows: in a 239 x 145 widget the point (100, 30) becomes
    // about (2.93, 1.24), the third column of the second row.
    QPointF unita(const QPointF& punto) const {
        return {punto.x() * 7.0 / width(), punto.y() * 6.0 / height()};
    }

    VBCal* c_;
    const QImage* immagine_;
    bool dopoDoppio_ = false;
};

VBCal::VBCal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("VBCal"));
    setWindowTitle(titoloApplicazione() + QStringLiteral(" calendario..."));
    QFont carattere(QStringLiteral("Arial"));
    carattere.setPointSizeF(8.25);
    carattere.setBold(true);
    setFont(carattere);

    // The images must have their size before the two widgets are built, because their constructors
    // fix the widget size from it.
    superficieStriscia_ = QImage(7 * kColonna, kStriscia, QImage::Format_RGB32);
    // The extra pixel each way leaves room for the ends of the grid lines, drawn up to 7 *
    // kColonna and 6 * kRiga.
    superficieGriglia_ = QImage(7 * kColonna + 1, 6 * kRiga + 1, QImage::Format_RGB32);
    superficieStriscia_.fill(Qt::white);
    superficieGriglia_.fill(Qt::white);
    striscia_ = new Striscia(&superficieStriscia_, this);
    striscia_->setObjectName(QStringLiteral("Titolo"));
    striscia_->setAccessibleName(QStringLiteral("Mese e giorni della settimana"));
    griglia_ = new Griglia(this, &superficieGriglia_);
    griglia_->setObjectName(QStringLiteral("Griglia"));
    griglia_->setToolTip(QStringLiteral("doppio click per inserire automaticamente la data..."));
    griglia_->setAccessibleName(
        QStringLiteral("doppio click per inserire automaticamente la data..."));

    data_ = new QLabel(this);
    data_->setObjectName(QStringLiteral("DataScelta"));
    data_->hide();
    oggi_ = new QPushButton(QStringLiteral("Data odierna..."), this);
    oggi_->setObjectName(QStringLiteral("DataOdierna"));
    oggi_->setAccessibleName(QStringLiteral("Data odierna..."));
    // With auto-default off, a focused button leaves Enter to the dialog, where keyPressEvent()
    // turns it into OK.
    oggi_->setAutoDefault(false);
    uscita_ = new QPushButton(QStringLiteral("Uscita"), this);
    uscita_->setObjectName(QStringLiteral("Uscita"));
    uscita_->setAccessibleName(QStringLiteral("Uscita"));
    uscita_->setAutoDefault(false);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OK"));
    ok_->setAccessibleName(QStringLiteral("OK"));
    ok_->hide();
    connect(oggi_, &QPushButton::clicked, this, &VBCal::apertura);
    connect(uscita_, &QPushButton::clicked, this, &VBCal::Uscita);
    connect(ok_, &QPushButton::clicked, this, &VBCal::OK);

    barraMese_ = new QScrollBar(Qt::Horizontal, this);
    barraMese_->setObjectName(QStringLiteral("Mese"));
    barraMese_->setAccessibleName(QStringLiteral("Mese"));
    barraMese_->setRange(1, 12);
    barraMese_->setPageStep(3);
    barraAnno_ = new QScrollBar(Qt::Horizontal, this);
    barraAnno_->setObjectName(QStringLiteral("Anno"));
    barraAnno_->setAccessibleName(QStringLiteral("Anno"));
    barraAnno_->setRange(1753, 2078);
    barraAnno_->setPageStep(10);
    // Connected only after both ranges are set: raising a minimum above 0 moves the value and
    // would already run barraCambiata().
    connect(barraMese_, &QScrollBar::valueChanged, this, &VBCal::barraCambiata);
    connect(barraAnno_, &QScrollBar::valueChanged, this, &VBCal::barraCambiata);

    auto* corpo = new QVBoxLayout(this);
    corpo->setSizeConstraint(QLayout::SetFixedSize);
    corpo->addWidget(striscia_, 0, Qt::AlignHCenter);
    corpo->addWidget(griglia_, 0, Qt::AlignHCenter);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(oggi_);
    pulsanti->addWidget(uscita_);
    corpo->addLayout(pulsanti);
    auto* barre = new QGridLayout;
    auto* mese = new QLabel(QStringLiteral("Mese"), this);
    mese->setBuddy(barraMese_);
    auto* anno = new QLabel(QStringLiteral("Anno"), this);
    anno->setBuddy(barraAnno_);
    barre->addWidget(mese, 0, 0);
    barre->addWidget(barraMese_, 0, 1);
    barre->addWidget(anno, 1, 0);
    barre->addWidget(barraAnno_, 1, 1);
    corpo->addLayout(barre);
    corpo->addWidget(data_);

    // Comes last because it uses the bars, the label, the images and both drawing widgets.
    apertura();
}

QWidget* VBCal::griglia() const {
    return griglia_;
}

int VBCal::primoGiorno(int anno, int mese) {
    // Qt counts Monday = 1 ... Sunday = 7.
    return QDate(anno, mese, 1).dayOfWeek() % 7 + 1;
}

// March 2024 starts on a Friday, so primoGiorno() is 6 and day 10 falls in cell 10 + 6 - 1 = 15,
// the first of the third row.
int VBCal::cellaDelGiorno(int anno, int mese, int giorno) {
    return giorno + primoGiorno(anno, mese) - 1;
}

// Inverse of cellaDelGiorno(), without a range check: in March 2024 cell 3 gives 3 - 6 + 1 = -2,
// so callers must test the result.
int VBCal::giornoDellaCella(int anno, int mese, int cella) {
    return cella - primoGiorno(anno, mese) + 1;
}

QString VBCal::testoData() const {
    return testoData_;
}

QList<int> VBCal::celleEvidenziate() const {
    // Read from the surface itself: a day cell is inverted when its inside is black.
    QList<int> celle;
    const int ultimo = QDate(anno_, mese_, 1).daysInMonth();
    for (int g = 1; g <= ultimo; ++g) {
        const int cella = cellaDelGiorno(anno_, mese_, g);
        const QRect r = rettangoloCella(cella);
        if (superficieGriglia_.pixelColor(r.left() + 2, r.top() + 2) == QColor(Qt::black))
            celle << cella;
    }
    return celle;
}

// Cells count from 1, hence the - 1: cell 15 gives column 0 and row 2, a rectangle starting at (0,
// 48).
QRect VBCal::rettangoloCella(int cella) const {
    const int colonna = (cella - 1) % 7;
    const int riga = (cella - 1) / 7;
    return {colonna * kColonna, riga * kRiga, kColonna, kRiga};
}

void VBCal::apertura() {
    const QDate oggi = Orologio::oggi();
    anno_ = oggi.year();
    mese_ = oggi.month();
    giorno_ = oggi.day();
    {
        // Without the blockers setValue() would call barraCambiata(), which puts the day back to
        // 1.
        const QSignalBlocker b1(barraAnno_);
        const QSignalBlocker b2(barraMese_);
        barraAnno_->setValue(anno_);
        barraMese_->setValue(mese_);
    }
    testoData_ = testoGiorno(anno_, mese_, giorno_);
    data_->setText(testoData_);
    // AggData() starts from a blank grid, so there is no earlier highlight to undo.
    evidenziatoPrima_ = 0;
    AggData();
}

void VBCal::AggData() {
    const QLocale locale;
    // Title strip: weekday names from Sunday, their bottoms on the strip's bottom.
    superficieStriscia_.fill(Qt::white);
    {
        QPainter p(&superficieStriscia_);
        p.setFont(font());
        p.setPen(Qt::black);
        QStringList nomi;
        // Qt numbers Sunday 7, so column 0 asks for day 7 and the other columns for their own
        // number.
        for (int colonna = 0; colonna < 7; ++colonna)
            nomi << locale.dayName(colonna == 0 ? 7 : colonna, QLocale::ShortFormat);
        const QFontMetricsF fm(font());
        bool troppoLarghi = false;
        for (const QString& n : std::as_const(nomi))
            if (fm.horizontalAdvance(n) > kColonna) troppoLarghi = true;
        for (int colonna = 0; colonna < 7; ++colonna) {
            // One name wider than its column shortens all seven to two letters, which keeps the
            // row uniform.
            const QString nome = troppoLarghi ? nomi.at(colonna).left(2) : nomi.at(colonna);
            p.drawText(QRect(colonna * kColonna, 0, kColonna, kStriscia),
                       Qt::AlignHCenter | Qt::AlignBottom, nome);
        }
        p.drawText(QRect(0, 0, 7 * kColonna, kStriscia), Qt::AlignHCenter | Qt::AlignTop,
                   locale.toString(QDate(anno_, mese_, 1), QStringLiteral("MMMM yyyy")).toUpper());
    }
    // Grid lines, then the day numbers centred in their cells.
    superficieGriglia_.fill(Qt::white);
    {
        QPainter p(&superficieGriglia_);
        p.setFont(font());
        p.setPen(Qt::black);
        for (int x = 1; x <= 6; ++x) p.drawLine(x * kColonna, 0, x * kColonna, 6 * kRiga);
        for (int y = 1; y <= 5; ++y) p.drawLine(0, y * kRiga, 7 * kColonna, y * kRiga);
        const int ultimo = QDate(anno_, mese_, 1).daysInMonth();
        for (int g = 1; g <= ultimo; ++g)
            p.drawText(rettangoloCella(cellaDelGiorno(anno_, mese_, g)), Qt::AlignCenter,
                       QString::number(g));
    }
    evidenzia();
    striscia_->update();
    griglia_->update();
}

// Exclusive-or with white swaps black and white, so a second call on the same day restores the
// cell; no copy of the original pixels is needed.
void VBCal::inverti(int giorno) {
    QPainter p(&superficieGriglia_);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Inside the cell's lines, so that the grid stays drawn.
    p.fillRect(rettangoloCella(cellaDelGiorno(anno_, mese_, giorno)).adjusted(1, 1, 0, 0),
               Qt::white);
}

// Works on the image as it stands: after a full redraw evidenziatoPrima_ must be 0 or the current
// day, or a cell that was never highlighted would be inverted.
void VBCal::evidenzia() {
    inverti(giorno_);
    if (evidenziatoPrima_ != 0 && evidenziatoPrima_ != giorno_) inverti(evidenziatoPrima_);
    evidenziatoPrima_ = giorno_;
    griglia_->update();
}

void VBCal::clic(const QPointF& unita) {
    // floor() rather than a plain cast, which would round -0.5 to 0 and accept a point left of the
    // grid as column 1.
    const int colonna = static_cast<int>(std::floor(unita.x())) + 1;
    const int riga = static_cast<int>(std::floor(unita.y())) + 1;
    const int cella = colonna + 7 * (riga - 1);
    const int g = giornoDellaCella(anno_, mese_, cella);
    // Column and row are tested as well as the day, since column 8 of row 1 would otherwise pass
    // for cell 8. A refused click beeps and leaves the selection as it was.
    if (colonna < 1 || colonna > 7 || riga < 1 || riga > 6 || g < 1 ||
        g > QDate(anno_, mese_, 1).daysInMonth()) {
        ui().beep();
        return;
    }
    giorno_ = g;
    evidenzia();
    testoData_ = testoGiorno(anno_, mese_, giorno_);
    data_->setText(testoData_);
}

// The point is not used: the first release of the double-click has already gone through clic(), so
// testoData_ holds the selected day.
void VBCal::doppioClic(const QPointF&) {
    DataCalendario = QDate::fromString(testoData_, QStringLiteral("dd/MM/yyyy"));
    accept();
}

void VBCal::OK() {
    DataCalendario = QDate(anno_, mese_, giorno_);
    accept();
}

void VBCal::Uscita() {
    DataCalendario = Orologio::oggi();
    // Names the base class because this class's reject() calls Uscita(), and a plain reject()
    // would recurse without end.
    QDialog::reject();
}

// QDialog turns Esc into a call of reject(), so overriding it makes Esc store today's date as the
// button does.
void VBCal::reject() {
    Uscita();
}

void VBCal::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // click() works on a hidden button, so ok_ serves Enter without being on screen.
        ok_->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void VBCal::barraCambiata() {
    anno_ = barraAnno_->value();
    mese_ = barraMese_->value();
    giorno_ = 1;
    // The new month has no highlight yet; keeping an old 15 here would make evidenzia() invert the
    // 15th as well as the 1st.
    evidenziatoPrima_ = 0;
    AggData();
    testoData_ = testoGiorno(anno_, mese_, giorno_);
    data_->setText(testoData_);
}
