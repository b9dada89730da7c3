#pragma once

#include <QString>
#include <QVariant>

// The per-user settings store: one key per application title, values read and written one
// at a time. The store is an INI file in the user's configuration folder (QSettings); the
// key path keeps the registry-style form "Software\Quintavo\<title>\Settings".

// Stored value types, with the registry's numbers.
constexpr int REG_SZ = 1;
constexpr int REG_BINARY = 3;
constexpr int REG_DWORD = 4;
constexpr int REG_MULTI_SZ = 7;

// The one shared result of a read: text, a number, or the empty text. Every read
// overwrites it.
extern QVariant ValoreImpostazione;

// "Software\Quintavo\" + application title + "\Settings".
QString chiaveImpostazioni();

// Fills ValoreImpostazione with the value, or the empty text when the key or the value is
// missing or of a type other than text, multi-text (its first text) or 32-bit number.
void LeggiImpostazione(const QString& chiave, const QString& nome);
// Writes REG_SZ (the value's text) or REG_DWORD (the value as a 32-bit number) into an
// existing key; any other type, or a missing key, writes nothing. Failures are silent.
void ScriviImpostazione(const QString& chiave, const QString& nome, const QVariant& valore,
                        int tipo = REG_SZ);
// Creates the key whether or not it exists.
void CreaChiave(const QString& chiave);
bool EsisteChiave(const QString& chiave);

// First set-up: when the program's key is missing, creates it with the first-time values.
// An existing key is never touched. Returns true when it created the key.
bool PrimaImpostazione();

// Reads a value of the program's key and returns it as text (a number as its decimal text).
QString LeggiTesto(const QString& nome);
// Writes a text value into the program's key.
void ScriviTesto(const QString& nome, const QString& valore);

// Writes a value of any type, for tests and tools that must plant what another program
// could have left in the store (a binary value, a multi-text). Creates nothing.
void ScriviValoreGrezzo(const QString& chiave, const QString& nome, const QVariant& valore);
// Path of the settings file.
QString fileImpostazioni();
