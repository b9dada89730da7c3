#pragma once

#include <QString>

class QWidget;

// The program's two passwords, both in the settings store: the start-up password
// ("Password") and the stock-operations password ("CodiceCaricoScarico").
//
// Stored form: the empty text for no password; otherwise a salted Argon2id hash in
// libsodium's text form, recognised by its "$argon2id$" prefix. A value without the prefix
// is a password an older store kept in plain text: it is still accepted, compared exactly,
// until the next write replaces it with a hash. No password is ever logged or shown.

// On from the first wrong start-up password until the program ends.
extern bool TentativoFallito;

namespace Password {

// The stored form of a password (a fresh salt at every call); empty stays empty.
// Throws Errore when the hash cannot be computed.
QString formaMemorizzata(const QString& password);
// Whether a stored value is the hashed form.
bool cifrata(const QString& memorizzata);
// Whether a typed text checks against a stored value, letter case included.
bool corrisponde(const QString& digitata, const QString& memorizzata);

// Reads a password value of the settings store ("Password", "CodiceCaricoScarico").
QString leggi(const QString& nome);
// Writes a password in its stored form; the empty text removes it. Throws Errore.
void scrivi(const QString& nome, const QString& password);

}  // namespace Password

// "ID_Password": sets or changes the stock-operations password with masked questions.
// A set password can only be replaced, never removed.
void PasswordCaricoScarico(QWidget* parent);
// The check before loading, unloading and the movement log: true to go on.
bool ControlloCaricoScarico(QWidget* parent);
