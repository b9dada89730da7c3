// The program's style draws line edits and group boxes as Fusion does, whether a frame is drawn
// afresh or copied from the one drawn before for the same size, state and palette; and password
// boxes show "*".

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <memory>

#include "support/Fixture.h"
#include "widgets/Stile.h"

namespace {

// A line edit's panel and frame drawn by a style on a grey surface, as on a group box.
QImage pannello(QStyle* stile, const QStyleOptionFrame& opzione, const QTransform& trasforma = {}) {
    QImage img(300, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xd0, 0xd4, 0xd8));
    QPainter p(&img);
    p.setTransform(trasforma);
    stile->drawPrimitive(QStyle::PE_PanelLineEdit, &opzione, &p, nullptr);
    return img;
}

// The largest difference of one colour channel between two pictures of the same size.
int scarto(const QImage& a, const QImage& b) {
    int massimo = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            massimo = std::max({massimo, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return massimo;
}

}  // namespace

class TestStile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QPixmapCache::clear();
        fusion_.reset(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(fusion_);
        // One palette for every row, as every line edit of a window shares one: only the
        // state and the size tell the rows' frames apart.
        palette_ = fusion_->standardPalette();
    }

    void comeFusion_data() {
        QTest::addColumn<QRect>("rettangolo");
        QTest::addColumn<int>("stato");
        QTest::addColumn<QColor>("colore");  // the palette's highlight and base
        QTest::addColumn<QTransform>("trasforma");
        const int attivo = QStyle::State_Enabled;
        const int fuoco = attivo | QStyle::State_HasFocus;
        const QColor normale;
        // Each size first without focus, then with it: a copy that forgot the focus would show
        // the first frame again.
        QTest::newRow("stretta") << QRect(4, 4, 120, 24) << attivo << normale << QTransform();
        QTest::newRow("stretta, fuoco") << QRect(4, 4, 120, 24) << fuoco << normale << QTransform();
        QTest::newRow("stretta, spenta") << QRect(4, 4, 120, 24) << 0 << normale << QTransform();
        QTest::newRow("larga") << QRect(10, 20, 260, 30) << attivo << normale << QTransform();
        QTest::newRow("larga, fuoco") << QRect(10, 20, 260, 30) << fuoco << normale << QTransform();
        QTest::newRow("altri colori") << QRect(4, 4, 120, 24) << fuoco << QColor(Qt::red)
                                      << QTransform();
        QTest::newRow("spostata") << QRect(4, 4, 120, 24) << fuoco << normale
                                  << QTransform::fromTranslate(7, 3);
        // Scaled or at half pixels: drawn afresh, never a copy.
        QTest::newRow("ingrandita") << QRect(4, 4, 120, 24) << fuoco << normale
                                    << QTransform::fromScale(2, 2);
        QTest::newRow("mezzo pixel") << QRect(4, 4, 120, 24) << attivo << normale
                                     << QTransform::fromTranslate(0.5, 0.5);
    }
    void comeFusion() {
        QFETCH(QRect, rettangolo);
        QFETCH(int, stato);
        QFETCH(QColor, colore);
        QFETCH(QTransform, trasforma);
        Stile stile(QStyleFactory::create(QStringLiteral("Fusion")));
        QStyleOptionFrame o;
        o.rect = rettangolo;
        o.state = QStyle::State(stato);
        o.palette = palette_;
        if (colore.isValid()) {
            o.palette.setColor(QPalette::Highlight, colore);
            o.palette.setColor(QPalette::Base, colore.lighter(180));
        }
        o.lineWidth = 1;
        const QImage atteso = pannello(fusion_.get(), o, trasforma);
        // Drawn afresh, then copied: both as Fusion draws it, to a rounding of the blend of each of
        // its two strokes.
        QVERIFY(scarto(pannello(&stile, o, trasforma), atteso) <= 2);
        QVERIFY(scarto(pannello(&stile, o, trasforma), atteso) <= 2);
    }

    void inUnaFinestra() {
        // A real line edit, with its text, painted by the program's style and by Fusion.
        Stile stile(QStyleFactory::create(QStringLiteral("Fusion")));
        QLineEdit campo(QStringLiteral("Scarpa estiva 42"));
        campo.resize(180, campo.sizeHint().height());
        campo.setStyle(fusion_.get());
        const QImage atteso = campo.grab().toImage();
        campo.setStyle(&stile);
        QVERIFY(scarto(campo.grab().toImage(), atteso) <= 2);
        QVERIFY(scarto(campo.grab().toImage(), atteso) <= 2);
        campo.setStyle(nullptr);
    }

    void gruppi_data() {
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<bool>("spunta");
        QTest::addColumn<QSize>("dimensioni");
        // The same size with and without a title and a check box, one after the other: Fusion
        // starts the frame lower under a title, and a copy that forgot it would show the first.
        QTest::newRow("senza titolo") << QString() << false << QSize(300, 160);
        QTest::newRow("con titolo") << QStringLiteral("Ricerca") << false << QSize(300, 160);
        QTest::newRow("con spunta") << QString() << true << QSize(300, 160);
        QTest::newRow("più alta") << QStringLiteral("Ricerca") << false << QSize(300, 400);
        QTest::newRow("troppo grande") << QStringLiteral("Ricerca") << false << QSize(1100, 1000);
    }
    void gruppi() {
        QFETCH(QString, titolo);
        QFETCH(bool, spunta);
        QFETCH(QSize, dimensioni);
        Stile stile(QStyleFactory::create(QStringLiteral("Fusion")));
        QGroupBox box(titolo);
        box.setCheckable(spunta);
        auto* dentro = new QVBoxLayout(&box);
        dentro->addWidget(new QLabel(QStringLiteral("Codice prodotto")));
        box.resize(dimensioni);
        box.setStyle(fusion_.get());
        const QImage atteso = box.grab().toImage();
        box.setStyle(&stile);
        QVERIFY(scarto(box.grab().toImage(), atteso) <= 2);
        QVERIFY(scarto(box.grab().toImage(), atteso) <= 2);
        // Only part of the box repainted, as when a text inside it changes.
        const QRect parte(20, 40, 120, 30);
        QVERIFY(scarto(box.grab(parte).toImage(), atteso.copy(parte)) <= 2);
        box.setStyle(nullptr);
    }

    void pannelli_data() {
        QTest::addColumn<int>("stile");
        QTest::addColumn<int>("spessore");
        QTest::addColumn<QSize>("dimensioni");
        const int incassato = QFrame::Panel | QFrame::Sunken;
        const int rilievo = QFrame::Panel | QFrame::Raised;
        QTest::newRow("incassato") << incassato << 1 << QSize(200, 30);
        QTest::newRow("incassato, linea di 2") << incassato << 2 << QSize(200, 30);
        QTest::newRow("incassato, linea di 3") << incassato << 3 << QSize(41, 17);
        QTest::newRow("in rilievo") << rilievo << 1 << QSize(120, 40);
        QTest::newRow("in rilievo, linea di 2") << rilievo << 2 << QSize(120, 40);
        QTest::newRow("minuscolo") << incassato << 2 << QSize(3, 3);
        QTest::newRow("piatto") << int(QFrame::Panel | QFrame::Plain) << 1 << QSize(60, 20);
    }
    void pannelli() {
        QFETCH(int, stile);
        QFETCH(int, spessore);
        QFETCH(QSize, dimensioni);
        Stile nostro(QStyleFactory::create(QStringLiteral("Fusion")));
        QLabel pannello(QStringLiteral("Scarpa da ginnastica"));
        pannello.setFrameStyle(stile);
        pannello.setLineWidth(spessore);
        pannello.setAutoFillBackground(true);
        pannello.resize(dimensioni);
        pannello.setStyle(fusion_.get());
        const QImage atteso = pannello.grab().toImage();
        pannello.setStyle(&nostro);
        QCOMPARE(pannello.grab().toImage(), atteso);
        // Only part of it repainted.
        const QRect parte(1, 1, dimensioni.width() / 2, dimensioni.height() - 1);
        QCOMPARE(pannello.grab(parte).toImage(), atteso.copy(parte));
        pannello.setStyle(nullptr);
    }

    void password() {
        Stile stile(QStyleFactory::create(QStringLiteral("Fusion")));
        QCOMPARE(stile.styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, nullptr,
                                 nullptr),
                 int('*'));
    }

private:
    std::unique_ptr<QStyle> fusion_;
    QPalette palette_;
};

CALZORIA_TEST_MAIN(TestStile)
#include "tst_stile.moc"
