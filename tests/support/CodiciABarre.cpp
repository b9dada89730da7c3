/*
 * Runs the Poppler and ZBar command-line tools on files in a temporary directory that goes away
 * with each call, turning a PDF's pages into images and an image into the text of its barcodes.
 */
#include "support/CodiciABarre.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

QList<QImage> pagine(const QString& pdf, int dpi) {
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf,
             dir.filePath(QStringLiteral("p"))});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QList<QImage> r;
    // pdftoppm pads the page numbers with zeros to one width, so the order by name is the order of
    // the pages.
    QStringList file =
        QDir(dir.path()).entryList({QStringLiteral("p-*.png")}, QDir::Files, QDir::Name);
    for (const QString& f : file)
        r << QImage(dir.filePath(f)).convertToFormat(QImage::Format_RGB32);
    return r;
}

QString decodifica(const QImage& img) {
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("e.png"));
    img.save(f);
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), f});
    p.waitForFinished(30000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}
