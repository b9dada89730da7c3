#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>

#include "core/Denaro.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A spreadsheet workbook (.xlsx) written row by row with typed cells, so that it opens right
// with a double click: text stays text (codes, postal codes and telephone numbers keep their
// leading zeros, and a text that begins with "=" is no formula), amounts are numbers, dates
// are dates. Each sheet goes to a temporary file as it is written, so any length takes the
// same memory; a sheet holds at most kRighe rows, and a longer list goes on in a sheet of the
// same name and a number.
class CartellaLavoro {
public:
    enum class Tipo {
        Testo,
        Intero,
        Codice,  // a product code, shown with five digits as on the labels
        Importo,
        Data,
    };
    struct Colonna {
        QString nome;
        Tipo tipo;
    };
    static constexpr qint64 kRighe = 1048576;

    // Throws Errore when the file cannot be made; messages name the file as nomeMostrato
    // (the workbook is written under a temporary name and then renamed).
    explicit CartellaLavoro(const QString& file, const QString& nomeMostrato = {});
    ~CartellaLavoro();
    CartellaLavoro(const CartellaLavoro&) = delete;
    CartellaLavoro& operator=(const CartellaLavoro&) = delete;

    // A new sheet with its header row: the rows after it go there.
    void foglio(const QString& nome, const QList<Colonna>& colonne);
    // The cells of a row, left to right. Throws Errore (a text too long for a cell).
    void testo(QByteArrayView utf8);
    void intero(qint64 n);
    void importo(Denaro d);
    void data(const QDate& d);
    void vuoto();
    void fineRiga();
    // Writes the workbook out. Throws Errore.
    void chiudi();

private:
    void nuovoFoglio();
    void chiudiFoglio();
    void cella();
    lxw_format* formato(Tipo t) const;

    QString file_;
    QString mostrato_;
    lxw_workbook* cartella_ = nullptr;
    lxw_worksheet* foglio_ = nullptr;
    lxw_format* intestazione_ = nullptr;
    lxw_format* codice_ = nullptr;
    lxw_format* importo_ = nullptr;
    lxw_format* data_ = nullptr;
    QString nome_;
    QList<Colonna> colonne_;
    int fogli_ = 0;     // sheets of the current list
    quint32 riga_ = 0;  // of the current sheet, 0 the header
    quint16 colonna_ = 0;
    QByteArray testo_;
};
