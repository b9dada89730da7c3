/*
 * Turns the three build-time version numbers into text, padding the minor number to two digits and
 * the revision to four: 1, 3 and 7 give "Versione: 1.03.0007".
 */
#include "shell/Versione.h"

Versione versioneProgramma() {
    return {CALZORIA_VERSIONE_MAGGIORE, CALZORIA_VERSIONE_MINORE, CALZORIA_VERSIONE_REVISIONE};
}

QString testoVersione(const Versione& v) {
    return QString::number(v.maggiore) + QLatin1Char('.') +
           QStringLiteral("%1").arg(v.minore, 2, 10, QLatin1Char('0'));
}

QString testoRevisione(const Versione& v) {
    return QStringLiteral("%1").arg(v.revisione, 4, 10, QLatin1Char('0'));
}

QString lineaVersione(const Versione& v) {
    return QStringLiteral("Versione: ") + testoVersione(v) + QLatin1Char('.') + testoRevisione(v);
}
