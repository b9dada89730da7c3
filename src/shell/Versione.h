#pragma once

#include <QString>

// The program's version, three numbers taken from the build.
struct Versione {
    int maggiore = 0;
    int minore = 0;
    int revisione = 0;
};

Versione versioneProgramma();

// "2.05": the major number, a full stop and the minor number in two digits.
QString testoVersione(const Versione& v);
// "2022": the revision in four digits.
QString testoRevisione(const Versione& v);
// "Versione: 2.05.2022".
QString lineaVersione(const Versione& v);
