#pragma once

#include <QByteArray>
#include <QString>

// Whole files the user names (a list for a spreadsheet, one read from it), written and read
// with the reason of a failure told in Italian: the system's own texts are English.
namespace FileDisco {

enum class Uso { Lettura, Scrittura };

// Why the system refused to read or write percorso, from the error number it gave (errno).
QString motivo(int numeroSistema, const QString& percorso, Uso uso);

// Writes dati as the whole content of percorso: under a temporary name in the same folder,
// made durable, then renamed over it, so that a failure leaves the old file as it was and
// no part of the new one. Throws Errore naming the file and saying why.
void scriviIntero(const QString& percorso, const QByteArray& dati);

// The whole content of percorso. Throws Errore naming the file and saying why.
QByteArray leggiIntero(const QString& percorso);

}  // namespace FileDisco
