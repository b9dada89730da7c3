/*
 * Catches the print preview a program action opens and reads back the PDF it yields. The watcher
 * must be armed first, because a preview run modally holds up its caller; the timer keeps firing
 * inside that loop, fills the shared result and rejects the dialog, which lets the caller go on.
 * The PDF functions run pdftotext and pdfinfo as separate processes.
 */
#include "support/Anteprima.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

std::shared_ptr<AnteprimaVista> catturaAnteprima(const QString& pdf) {
    auto vista = std::make_shared<AnteprimaVista>();
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    // The shared pointer is captured by value, so the result outlives a test that drops its own
    // copy.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, vista, pdf] {
        if (vista->smetti) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialogo = qobject_cast<QPrintPreviewDialog*>(w);
            if (!dialogo || !dialogo->isVisible()) continue;
            auto* widget = dialogo->findChild<QPrintPreviewWidget*>();
            if (!widget) continue;
            // Stopped before printing and closing, which may process events and would otherwise
            // let this handler run again on the same dialog.
            timer->stop();
            timer->deleteLater();
            vista->titolo = dialogo->windowTitle();
            vista->massimizzata = dialogo->windowState() & Qt::WindowMaximized;
            vista->geometria = dialogo->geometry();
            vista->pagine = widget->pageCount();
            // The preview's own printer, pointed at a file: what its "print" would send.
            QPrinter* stampante = dialogo->printer();
            stampante->setOutputFormat(QPrinter::PdfFormat);
            stampante->setOutputFileName(pdf);
            widget->print();
            // Set after printing, so a test waiting for it finds the other fields filled.
            vista->vista = true;
            dialogo->reject();
            return;
        }
    });
    timer->start();
    return vista;
}

QString testoPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A program that cannot be started also makes the wait fail.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int paginePdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QList<qint64> codiciStampati(const QString& testo) {
    QList<qint64> trovati;
    // A line "  00042  Mocassino" gives 42. Six digits in a row give nothing, as a space must
    // follow the fifth.
    const QRegularExpression riga(QStringLiteral("^\\s*(\\d{5})\\s+\\S"),
                                  QRegularExpression::MultilineOption);
    for (auto it = riga.globalMatch(testo); it.hasNext();)
        trovati << it.next().captured(1).toLongLong();
    return trovati;
}
