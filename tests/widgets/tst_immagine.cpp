// A stored photo decoded for the view that shows it: at the view's device pixels (its size times
// the screen's pixel ratio) when the photo is larger, marked with that ratio; as it is when it is
// smaller; once for the same view; nothing for bytes that are no picture.

#include <QBuffer>
#include <QImage>
#include <QTest>

#include "support/Fixture.h"
#include "widgets/Immagine.h"

namespace {
QByteArray foto(QSize dimensione, const char* formato) {
    QImage img(dimensione, QImage::Format_RGB32);
    img.fill(QColor(0x30, 0x80, 0xc0));
    QByteArray dati;
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return dati;
}
}  // namespace

class TestImmagine : public QObject {
    Q_OBJECT

private slots:
    void perLaVista_data() {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QSize>("vista");
        QTest::addColumn<qreal>("rapporto");
        QTest::addColumn<QSize>("pixel");  // of the decoded picture
        QTest::addColumn<qreal>("rapportoAtteso");
        const QByteArray grande = foto(QSize(400, 300), "PNG");
        QTest::newRow("schermo normale")
            << grande << QSize(100, 80) << 1.0 << QSize(100, 80) << 1.0;
        QTest::newRow("scala 1,5") << grande << QSize(100, 80) << 1.5 << QSize(150, 120) << 1.5;
        QTest::newRow("scala 2") << grande << QSize(100, 80) << 2.0 << QSize(200, 160) << 2.0;
        QTest::newRow("jpeg a scala 2")
            << foto(QSize(1600, 1200), "JPEG") << QSize(150, 150) << 2.0 << QSize(300, 300) << 2.0;
        // Smaller than the view's device pixels: as it is, to be stretched by the view.
        QTest::newRow("più piccola") << grande << QSize(300, 200) << 2.0 << QSize(400, 300) << 1.0;
        QTest::newRow("vista vuota") << grande << QSize(0, 0) << 1.5 << QSize(400, 300) << 1.0;
    }
    void perLaVista() {
        QFETCH(QByteArray, dati);
        QFETCH(QSize, vista);
        QFETCH(qreal, rapporto);
        QFETCH(QSize, pixel);
        QFETCH(qreal, rapportoAtteso);
        const QPixmap p = immagineDaMostrare(dati, vista, rapporto);
        QCOMPARE(p.size(), pixel);
        QCOMPARE(p.devicePixelRatio(), rapportoAtteso);
        QCOMPARE(immagineDaMostrare(dati, vista, rapporto).cacheKey(), p.cacheKey());
    }

    void altraScala() {
        const QByteArray dati = foto(QSize(400, 300), "PNG");
        const QPixmap a = immagineDaMostrare(dati, QSize(100, 80), 1.0);
        const QPixmap b = immagineDaMostrare(dati, QSize(100, 80), 2.0);
        QVERIFY(a.cacheKey() != b.cacheKey());
        QCOMPARE(b.size(), QSize(200, 160));
    }

    void nonImmagini() {
        QVERIFY(immagineDaMostrare(QByteArray(), QSize(100, 80), 1.0).isNull());
        QVERIFY(immagineDaMostrare(QByteArray("non è una foto"), QSize(100, 80), 2.0).isNull());
        QByteArray tronca = foto(QSize(400, 300), "PNG");
        tronca.truncate(40);
        QVERIFY(immagineDaMostrare(tronca, QSize(100, 80), 1.5).isNull());
    }
};

CALZORIA_TEST_MAIN(TestImmagine)
#include "tst_immagine.moc"
