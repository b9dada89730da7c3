/*
 * Finds the first readable guide page on disk and hands it to the desktop as a file URL. One
 * function builds the ordered candidate list, another probes it, and the opener uses both: the
 * same list that was searched is rebuilt to fill the failure message. Nothing is cached, so each
 * call looks at the disk afresh.
 */
#include "shell/Guida.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "core/Interaction.h"

namespace Guida {

namespace {
const QString kPagina = QStringLiteral("index.html");
}

QStringList cartelle(const QString& cartellaEseguibile) {
    QStringList trovate;
    // An empty folder would leave a path starting at the filesystem root; "/usr/bin" gives
    // "/usr/share/calzoria/guida".
    if (!cartellaEseguibile.isEmpty())
        trovate << QDir::cleanPath(cartellaEseguibile + QStringLiteral("/../share/calzoria/guida"));
    for (const QString& dati :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString c = QDir::cleanPath(dati + QStringLiteral("/calzoria/guida"));
        // A program in "/usr/bin" with "/usr/share" among the data folders yields the same path
        // twice; the earlier place in the order is kept.
        if (!trovate.contains(c)) trovate << c;
    }
    return trovate;
}

QString trova(const QString& cartellaEseguibile) {
    for (const QString& c : cartelle(cartellaEseguibile)) {
        const QFileInfo pagina(c + QLatin1Char('/') + kPagina);
        // A directory with the page's name, or an unreadable file, does not end the search.
        if (pagina.isFile() && pagina.isReadable()) return pagina.absoluteFilePath();
    }
    return {};
}

void Apri(QWidget* parent) {
    const QString cartellaEseguibile = QCoreApplication::applicationDirPath();
    const QString pagina = trova(cartellaEseguibile);
    if (pagina.isEmpty()) {
        QStringList dove;
        for (const QString& c : cartelle(cartellaEseguibile)) dove << QDir::toNativeSeparators(c);
        messaggio(QStringLiteral("Impossibile trovare la guida all'uso. È stata cercata nelle "
                                 "cartelle:\n%1\nInstallare di nuovo il programma per riaverla.")
                      .arg(dove.join(QLatin1Char('\n'))),
                  MsgIcon::Exclamation, MsgButtons::Ok, parent);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pagina)))
        messaggio(QStringLiteral("Impossibile aprire la guida all'uso nel browser. La guida è il "
                                 "file\n%1\nche si può aprire con un browser qualsiasi "
                                 "(Firefox, Chromium, ...).")
                      .arg(QDir::toNativeSeparators(pagina)),
                  MsgIcon::Exclamation, MsgButtons::Ok, parent);
}

}  // namespace Guida
