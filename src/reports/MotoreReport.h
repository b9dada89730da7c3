#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// The report engine: fills a template of the program folder from the database and shows the
// result in the print preview or sends it to the printer. Callers set it up step by step,
// as the windows that print do: reset, template, formulas, selection, preview window,
// printer, destination, then run.
//
// Formulas and the selection formula are read, never executed (data/ReportFormula.h): a
// formula the template does not show, a field it does not read, or anything but the
// language's comparisons is refused before anything is printed, and so is a damaged
// template. Errors are thrown as Errore with their numbers: 53 for a missing template, 70
// and 75 for one that cannot be read.
class MotoreReport {
public:
    static constexpr int kFormule = 11;  // slots 0 to 10
    enum Destinazione { Anteprima = 0, Stampante = 1 };

    // Clears every setting.
    void reimposta();

    void impostaFileReport(const QString& percorso);
    const QString& fileReport() const { return file_; }
    // Throws Errore (9) for a slot outside 0 to 10.
    void impostaFormula(int slot, const QString& testo);
    // A formula that a template made before it existed does not declare: such a template
    // prints without it, where an unknown formula is otherwise refused.
    void impostaFormulaFacoltativa(int slot, const QString& testo);
    QString formula(int slot) const;
    void impostaSelezione(const QString& testo);
    const QString& selezione() const { return selezione_; }

    void impostaTitoloAnteprima(const QString& titolo);
    const QString& titoloAnteprima() const { return titolo_; }
    void impostaGeometriaAnteprima(const QRect& geometria);
    const QRect& geometriaAnteprima() const { return geometria_; }
    void impostaAnteprimaMassimizzata(bool massimizzata);
    bool anteprimaMassimizzata() const { return massimizzata_; }

    void impostaStampante(const QString& driver, const QString& dispositivo, const QString& porta);
    const QString& dispositivo() const { return dispositivo_; }
    const QString& porta() const { return porta_; }
    void impostaCopie(int copie);
    int copie() const { return copie_; }
    // Throws Errore (380) for anything but 0 and 1.
    void impostaDestinazione(int destinazione);
    int destinazione() const { return destinazione_; }
    // The engine's option: a long report shows its progress and can be cancelled. The progress
    // window appears once the report has run for the given time (half a second by default).
    void impostaAvanzamento(bool avanzamento, int attesaMs = 500);

    // Builds the report and shows or prints it; proprietario owns the preview window.
    // Throws Errore; a report cancelled by the user is not an error.
    void esegui(QWidget* proprietario = nullptr);

    // Pages of the last run (0 when it printed nothing), and whether the user cancelled it.
    int pagine() const { return pagine_; }
    bool annullata() const { return annullata_; }
    // Runs so far, for tests of the recovery path.
    int esecuzioni() const { return esecuzioni_; }

private:
    QString file_;
    QStringList formule_ = QStringList(kFormule);
    QList<bool> facoltative_ = QList<bool>(kFormule, false);
    QString selezione_;
    QString titolo_;
    QRect geometria_;
    bool massimizzata_ = false;
    QString driver_;
    QString dispositivo_;
    QString porta_;
    int copie_ = 1;
    int destinazione_ = Anteprima;
    bool avanzamento_ = false;
    int attesaAvanzamento_ = 500;
    int pagine_ = 0;
    bool annullata_ = false;
    int esecuzioni_ = 0;
};

// The engine of the product-list window, which summary printing uses too.
MotoreReport& motoreElenchi();
// The main window's engine, used to recover from file-access errors.
MotoreReport& motorePrincipale();
// Both reset, as when the program ends.
void reimpostaMotori();
