/*
 * Turns typed passwords into salted hashes for the settings store, checks typed texts against what
 * is stored there, and runs the dialogs that guard the stock operations. A new password goes from
 * the masked question through formaMemorizzata to the store; a check goes the other way, from
 * leggi to corrisponde. An empty stored value means that no password is set, so callers test for
 * it before they ask anything.
 */
#include "shell/Password.h"

#include <sodium.h>

#include <QByteArray>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"

bool TentativoFallito = false;

namespace Password {

namespace {

const QString kMarcatore = QStringLiteral("$argon2id$");

bool preparaSodium() {
    // sodium_init gives 0 the first time, 1 when the library is already set up and -1 on failure,
    // hence the test for >= 0. The static keeps the first outcome, so a failure is not tried
    // again.
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

// The typed text's bytes, wiped from memory when the holder goes.
class Testo {
public:
    explicit Testo(const QString& testo) : byte_(testo.toUtf8()) {}
    ~Testo() {
        if (!byte_.isEmpty()) sodium_memzero(byte_.data(), static_cast<size_t>(byte_.size()));
    }
    // A copy would share byte_'s buffer, and data() in the destructor would then detach and wipe a
    // fresh duplicate instead of the shared bytes.
    Testo(const Testo&) = delete;
    Testo& operator=(const Testo&) = delete;
    const char* dati() const { return byte_.constData(); }
    unsigned long long lunghezza() const { return static_cast<unsigned long long>(byte_.size()); }

private:
    QByteArray byte_;
};

}  // namespace

QString formaMemorizzata(const QString& password) {
    // No hash is made for the empty text: the isEmpty tests on stored values depend on it.
    if (password.isEmpty()) return QString();
    const Testo testo(password);
    char hash[crypto_pwhash_STRBYTES];
    if (!preparaSodium() ||
        crypto_pwhash_str(hash, testo.dati(), testo.lunghezza(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Errore(NumeroErrore::MemoriaEsaurita,
                     QStringLiteral("Impossibile cifrare la password: memoria insufficiente"));
    return QString::fromLatin1(hash);
}

bool cifrata(const QString& memorizzata) {
    return memorizzata.startsWith(kMarcatore);
}

bool corrisponde(const QString& digitata, const QString& memorizzata) {
    if (!cifrata(memorizzata)) return digitata == memorizzata;
    if (!preparaSodium()) return false;
    const QByteArray hash = memorizzata.toLatin1();
    const Testo testo(digitata);
    // The salt and the cost settings are read from the stored hash itself; hashing the typed text
    // again with formaMemorizzata would give a different string.
    return crypto_pwhash_str_verify(hash.constData(), testo.dati(), testo.lunghezza()) == 0;
}

QString leggi(const QString& nome) {
    return LeggiTesto(nome);
}

void scrivi(const QString& nome, const QString& password) {
    ScriviTesto(nome, formaMemorizzata(password));
}

}  // namespace Password

namespace {

const QString kCodice = QStringLiteral("CodiceCaricoScarico");
const QString kDomanda =
    QStringLiteral("Immettere la password per il carico/scarico/inventario prodotti:");

// A masked question titled with the application title; cancelling answers the empty text.
QString chiedi(QWidget* parent, const QString& domanda) {
    return ui().input(parent, titoloApplicazione(), domanda, QString(), true).value_or(QString());
}

void nonAbilitato(QWidget* parent) {
    ui().message(parent, MsgIcon::Error, titoloApplicazione(),
                 QStringLiteral("Password errata. Utente non abilitato."), MsgButtons::Ok);
}

}  // namespace

void PasswordCaricoScarico(QWidget* parent) {
    try {
        const QString memorizzata = Password::leggi(kCodice);
        QString domanda = kDomanda;
        QString seVuota = QStringLiteral("Nessuna password impostata.");
        if (!memorizzata.isEmpty()) {
            // Cancelling gives the empty text, which cannot match a stored password, so it ends in
            // the same refusal as a wrong one.
            const QString vecchia =
                chiedi(parent, QStringLiteral("Immettere la vecchia password..."));
            if (!Password::corrisponde(vecchia, memorizzata)) {
                nonAbilitato(parent);
                return;
            }
            domanda = QStringLiteral(
                "Immettere la nuova password per il carico/scarico/inventario prodotti:");
            seVuota = QStringLiteral("La vecchia password non è stata modificata.");
        }
        const QString nuova = chiedi(parent, domanda);
        if (nuova.isEmpty()) {
            ui().message(parent, MsgIcon::Exclamation, titoloApplicazione(), seVuota,
                         MsgButtons::Ok);
            return;
        }
        Password::scrivi(kCodice, nuova);
    } catch (const Errore& e) {
        SegnalaErrore(e, parent);
    }
}

bool ControlloCaricoScarico(QWidget* parent) {
    const QString memorizzata = Password::leggi(kCodice);
    if (memorizzata.isEmpty()) return true;
    if (Password::corrisponde(chiedi(parent, kDomanda), memorizzata)) return true;
    nonAbilitato(parent);
    return false;
}
