#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QToolButton;

// Backup and restore of the data files: the dialog prepares the list file, hands the packing
// and unpacking to the program's own scripts and the archiver, follows each run to its end
// and tells the user how it went. It checks the files before they are saved, the new archive
// before it takes the place of the old one, and every file that comes from an archive before
// anything is replaced.
class BackupDati : public QDialog {
    Q_OBJECT
public:
    enum Modo { CopieEsterne = 1, CopieInterne = 2, RipristinoEsterne = 3, RipristinoInterne = 4 };

    explicit BackupDati(QWidget* parent = nullptr);

    // Runs one of the four buttons' work.
    void Esegui(Modo modo);

    // The file masks handed to the backup batch after the destination.
    static QStringList maschere();
    // Deletes the old list files and writes "LISTA.DAT" with today's date. Throws Errore.
    static void PreparaLista();
    // The items of a restored list file after the date and the second item; throws Errore
    // when it holds fewer than three items or more than twenty-two.
    static QStringList vociLista(const QString& percorso);
    // The files of the program folder the masks take, by name.
    static QStringList fileDaSalvare();

protected:
    void changeEvent(QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

private:
    QToolButton* pulsante(const char* nome, const QString& caption, const QString& suggerimento,
                          int icona);
    void leggiPercorsi();
    void abilita(bool si);
    void Salvataggio(bool esterno);
    void Ripristina(bool esterno);
    void avviso(const QString& testo);
    void informa(const QString& testo);

    QLineEdit* txtEsterno_ = nullptr;
    QLineEdit* txtInterno_ = nullptr;
    QList<QToolButton*> pulsanti_;
    QPushButton* Uscita_ = nullptr;
    bool occupato_ = false;
};
