#pragma once

#include <QHash>
#include <QString>
#include <functional>

// The dispatcher's table: every command identifier ("ID_...") with the name of its handler
// and the handler itself. Each folder of windows registers its own commands, so that a new
// window adds a file in its own folder and nothing to the main window.
class RegistroComandi {
public:
    using Gestore = std::function<void()>;
    using Controllo = std::function<bool()>;

    // A later registration of the same identifier replaces the earlier one.
    void registra(const QString& identificatore, const QString& nomeGestore, Gestore gestore);
    // A check that runs before the identifier's handler; the handler runs only when it
    // returns true (the stock-operations password before loading and unloading).
    void proteggi(const QString& identificatore, Controllo controllo);

    bool contiene(const QString& identificatore) const;
    // The handler's name, empty for an identifier nobody registered.
    QString nomeGestore(const QString& identificatore) const;
    // Runs the check and the handler; false for an unknown identifier.
    bool esegui(const QString& identificatore) const;

private:
    struct Voce {
        QString nome;
        Gestore gestore;
    };
    QHash<QString, Voce> voci_;
    QHash<QString, Controllo> controlli_;
};
