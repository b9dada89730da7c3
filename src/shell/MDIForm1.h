#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;

// The main window: a frame that holds the data windows, its menu toolbar and the command
// dispatcher through which every user command enters as an "ID_" identifier.
class MDIForm1 : public QMainWindow, public Ospite {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget* parent = nullptr);
    ~MDIForm1() override;

    // Runs the start-up sequence; the command line is the program's arguments without the
    // program name. False when the program must end (start-up password refused).
    bool avvia(const QStringList& argomenti);

    // Delivers a tool's identifier to the dispatcher (case-sensitive).
    void Esegui(const QString& identificatore) override;

    // The seven tools that data windows switch off while they are open.
    void DisabilitaComandi() override;
    void AbilitaComandi() override;
    QWidget* finestraPrincipale() override { return this; }
    // Opens the product-list printing dialog, modal.
    void Stampe();

    QAction* comando(const QString& identificatore) const;
    QStringList identificatori() const;
    QMdiArea* area() const { return area_; }
    // Shows a data window inside the frame; it is deleted when it closes.
    void apriFiglia(QWidget* finestra) override;
    QWidget* portaAvanti(const QString& nome) override;
    void componiSfondo() override;
    RegistroComandi& registro() { return registro_; }

    // The client area that puts a frame with these margins exactly over the screen.
    static QRect geometriaInterna(const QRect& schermo, const QMargins& cornice);

    // Exit by command ("ID_Uscita"): asks when "Uscita" is "1".
    void Uscita();
    bool terminato() const { return terminato_; }

signals:
    // Emitted by the dispatcher with the identifier and the name of the handler it reached.
    void comandoInviato(const QString& identificatore, const QString& gestore);
    // Emitted when the program ends.
    void fineProgramma();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void creaComandi();
    void collocaSulloSchermo();
    QAction* nuovoComando(const QString& id, const QString& caption, const QString& tip = {});
    bool chiediUscita();
    void terminaProgramma();
    void cancellaTemporanei();

    // The shell's own commands; each folder of windows registers its own.
    void registraComandi();
    void nessunaAzione();
    void Compattamento();
    void Recupero();
    void apriGuida();

    // Start-up steps whose windows come later; each returns what the sequence needs.
    void mostraScadenze(bool apertoDaUtente);

    QMdiArea* area_ = nullptr;
    QHash<QString, QAction*> comandi_;
    QStringList ordine_;
    RegistroComandi registro_;
    bool terminato_ = false;
    bool collocata_ = false;
};
