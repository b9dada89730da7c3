// The holder of a label whose text changes often: to the layouts above, the held label is where
// and as large as it would be without the holder, through every kind of change; and a new text
// as wide as the last asks nothing of the window's layout.

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "support/ContaEventi.h"
#include "support/Fixture.h"
#include "widgets/ArgineMisure.h"

namespace {
// A row as the card's: captions, the changing label, buttons, a stretch; a framed label below.
struct Finestra {
    QWidget w;
    QLabel* numero = nullptr;
    QLabel* piede = nullptr;

    explicit Finestra(bool conArgine) {
        auto* colonna = new QVBoxLayout(&w);
        auto* fila = new QHBoxLayout;
        numero = new QLabel(QStringLiteral("0"), &w);
        QFont grassetto = numero->font();
        grassetto.setBold(true);
        numero->setFont(grassetto);
        numero->setMinimumWidth(numero->fontMetrics().horizontalAdvance(QStringLiteral("000")));
        numero->setAlignment(Qt::AlignCenter);
        fila->addWidget(new QPushButton(QStringLiteral("<"), &w));
        fila->addWidget(new QLabel(QStringLiteral("Prodotto"), &w));
        fila->addWidget(conArgine ? new ArgineMisure(numero, &w) : static_cast<QWidget*>(numero));
        fila->addWidget(new QLabel(QStringLiteral("di 12"), &w));
        fila->addWidget(new QPushButton(QStringLiteral(">"), &w));
        colonna->addLayout(fila);
        colonna->addStretch(1);
        auto* basso = new QHBoxLayout;
        piede = new QLabel(QStringLiteral("Record: 0"), &w);
        piede->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        basso->addWidget(conArgine ? new ArgineMisure(piede, &w) : static_cast<QWidget*>(piede));
        basso->addStretch(1);
        colonna->addLayout(basso);
    }
};

void attendi() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}
}  // namespace

class TestArgineMisure : public QObject {
    Q_OBJECT

private slots:
    void comeSenza() {
        Finestra semplice(false), trattenuta(true);
        // Changes made before the windows show are read when they show.
        for (Finestra* f : {&semplice, &trattenuta}) {
            f->numero->setText(QStringLiteral("12345"));
            f->w.resize(420, 120);
            f->w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f->w));
        }
        const auto uguali = [&](const char* passo) {
            attendi();
            for (auto [a, b] : {std::pair{semplice.numero, trattenuta.numero},
                                std::pair{semplice.piede, trattenuta.piede}}) {
                QVERIFY2(a->mapTo(&semplice.w, QPoint()) == b->mapTo(&trattenuta.w, QPoint()),
                         passo);
                QVERIFY2(a->size() == b->size(), passo);
            }
            QVERIFY2(semplice.w.minimumSizeHint() == trattenuta.w.minimumSizeHint(), passo);
            QVERIFY2(semplice.w.sizeHint() == trattenuta.w.sizeHint(), passo);
            QVERIFY2(semplice.w.grab().toImage() == trattenuta.w.grab().toImage(), passo);
        };
        uguali("mostrate");
        const QStringList testi = {QStringLiteral("1"),        QStringLiteral("7"),
                                   QStringLiteral("123456789"), QStringLiteral("22"),
                                   QString(),                   QStringLiteral("1")};
        for (const QString& t : testi) {
            for (Finestra* f : {&semplice, &trattenuta}) {
                f->numero->setText(t);
                f->piede->setText(QStringLiteral("Record: ") + t);
            }
            uguali(qPrintable(QStringLiteral("testo \"%1\"").arg(t)));
        }
        // The label's own limits, policy and font change as well.
        for (Finestra* f : {&semplice, &trattenuta}) f->numero->setMinimumWidth(90);
        uguali("larghezza minima");
        for (Finestra* f : {&semplice, &trattenuta})
            f->numero->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        uguali("politica");
        for (Finestra* f : {&semplice, &trattenuta}) {
            QFont grande = f->piede->font();
            grande.setPointSize(grande.pointSize() + 6);
            f->piede->setFont(grande);
        }
        uguali("carattere");
        for (Finestra* f : {&semplice, &trattenuta}) f->w.resize(300, 160);
        uguali("finestra ridotta");
        // Changed while hidden, then shown again.
        for (Finestra* f : {&semplice, &trattenuta}) {
            f->w.hide();
            f->numero->setText(QStringLiteral("4444444444"));
            f->numero->setMaximumWidth(120);  // the label takes all the room the row leaves
            f->w.resize(640, 160);
            f->w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f->w));
        }
        uguali("mostrate di nuovo");
    }

    void nessunaRichiestaSeNullaCambia_data() {
        QTest::addColumn<bool>("conArgine");
        QTest::addColumn<int>("minime");
        QTest::addColumn<int>("massime");
        QTest::newRow("etichetta semplice") << false << 1 << 100;
        QTest::newRow("trattenuta") << true << 0 << 0;
    }
    void nessunaRichiestaSeNullaCambia() {
        QFETCH(bool, conArgine);
        QFETCH(int, minime);
        QFETCH(int, massime);
        Finestra f(conArgine);
        f.w.resize(420, 120);
        f.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        attendi();
        ContaEventi conta(QEvent::LayoutRequest);  // reaching the window
        f.w.installEventFilter(&conta);
        // As wide as the last (the label is at its minimum width): nothing around it moves.
        const QRect prima = f.numero->geometry();
        for (int i = 1; i <= 9; ++i) {
            f.numero->setText(QString::number(i));
            attendi();
        }
        QCOMPARE(f.numero->geometry(), prima);
        QVERIFY2(conta.volte >= minime && conta.volte <= massime,
                 qPrintable(QString::number(conta.volte)));
        // Wider: the window lays out again and the label gets its room.
        conta.volte = 0;
        f.numero->setText(QStringLiteral("123456789"));
        attendi();
        QVERIFY(conta.volte >= 1);
        QVERIFY(f.numero->width() >= f.numero->sizeHint().width());
    }
};

CALZORIA_TEST_MAIN(TestArgineMisure)
#include "tst_arginemisure.moc"
