/*
 * Turns a serial-port setting into a device path, accepting numbers 1 to 99 without a leading
 * zero.
 */
#include "core/PortaSeriale.h"

#include <QRegularExpression>

QString percorsoPortaSeriale(const QString& impostazione) {
    static const QRegularExpression numero(QStringLiteral("^(?:COM)?([1-9][0-9]?)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString s = impostazione.trimmed();
    if (s.startsWith(QLatin1Char('/'))) return s;
    const auto m = numero.match(s);
    if (!m.hasMatch()) return {};
    // Settings count from 1, devices from 0: "COM3" gives /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
}
