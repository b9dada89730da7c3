#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;

// "Scadenze imminenti": the deadlines that fall today, tomorrow and the day after. Silent at
// start-up when nothing is due; from the menu it says so.
class Scadenze : public QDialog {
    Q_OBJECT
public:
    explicit Scadenze(QWidget* parent = nullptr);

    // "1" when opened from the menu, empty at start-up.
    void impostaModo(const QString& modo) { modo_ = modo; }
    // The main database's full path; empty: Archivio.mdb of the program folder.
    void impostaDatabase(const QString& percorso) { database_ = percorso; }

    // Reads the deadlines due and lists them. False when there is nothing to show: the window
    // is then not to be shown (in menu mode the user has been told). A failure while reading
    // is reported, and the window shows what was listed before it, if anything.
    bool carica();
    QStringList righe() const;

private:
    bool daMenu() const { return modo_ == QStringLiteral("1"); }
    void nienteInScadenza();

    QString modo_;
    QString database_;
    QListWidget* lista_ = nullptr;
    QPushButton* uscita_ = nullptr;
};

// Shows the deadlines due, modally over owner, when there are any; apertoDaUtente: opened by
// the menu command, which says when nothing is due.
void MostraScadenze(QWidget* owner, bool apertoDaUtente);
