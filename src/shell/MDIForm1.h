#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;

// The main window: a frame that holds the data windows, its menu toolbar and the command
// dispatcher through which every user command enters as an "ID_" identifier.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget* parent = nullptr);
    ~MDIForm1() override;

    // The single main window, or nullptr before it exists / after it is gone.
    static MDIForm1* istanza();

    // Runs the start-up sequence; the command line is the program's arguments without the
    // program name. False when the program must end (start-up password refused).
    bool avvia(const QStringList& argomenti);

    // Delivers a tool's identifier to the dispatcher (case-sensitive).
    void Esegui(const QString& identificatore);

    // The seven tools that data windows switch off while they are open.
    void DisabilitaComandi();
    void AbilitaComandi();
    // Opens the product-list printing dialog, modal.
    void Stampe();

    QAction* comando(const QString& identificatore) const;
    QStringList identificatori() const;
    QMdiArea* area() const { return area_; }
    // Shows a data window inside the frame; it is deleted when it closes.
    void apriFiglia(QWidget* finestra);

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

private:
    using Gestore = void (MDIForm1::*)();
    struct Voce {
        QString nome;
        Gestore gestore;
    };

    void creaComandi();
    void componiSfondo();
    QAction* nuovoComando(const QString& id, const QString& caption, const QString& tip = {});
    bool chiediUscita();
    void terminaProgramma();
    void cancellaTemporanei();

    // Command handlers, one per action of the dispatcher table.
    void nessunaAzione();
    void apriScadenze();
    void apriCampionario();
    void apriMovimenti();
    void apriConfigurazione();
    void apriBackup();
    void Compattamento();
    void Recupero();
    void apriStoricoVendite();
    void apriAzienda();
    void apriFornitori();
    void apriProdotti();
    void apriGuida();
    void apriInformazioni();
    void apriVersione();
    void apriCarico();
    void apriScarico();
    void apriEtichette();
    void passwordCaricoScarico();

    // Start-up steps whose windows come later; each returns what the sequence needs.
    bool passwordAvvio();
    void mostraSplash();
    void mostraScadenze(bool apertoDaUtente);
    bool controlloCaricoScarico();
    void apriCaricoScarico(const QString& caption);

    QMdiArea* area_ = nullptr;
    QHash<QString, QAction*> comandi_;
    QStringList ordine_;
    QHash<QString, Voce> tabella_;
    bool terminato_ = false;
};

// Shorthands for data windows: act on the main window when there is one.
void DisabilitaComandi();
void AbilitaComandi();
