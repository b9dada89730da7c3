// calzoria-dati: the program's companion for scripts and newcomers. It makes a shop to try
// the program on, checks a program folder and moves the lists to and from spreadsheets.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>
#include <cstdio>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/FileDisco.h"
#include "data/Connessione.h"
#include "data/Demo.h"
#include "data/Ripristino.h"
#include "data/Scambio.h"
#include "data/Schema.h"
#include "data/Verifica.h"

namespace {

// What a script may rely on.
enum Uscita {
    // Also the result of importa --prova when the file would be accepted, however many changes it
    // lists.
    Riuscito = 0,
    Differenze = 1,  // verifica found a difference, or importa refused the file
    // esegui checks the arguments before it calls a command, so with this result no folder has
    // been touched.
    Uso = 2,         // the command line is wrong
    // Also a folder without Archivio.mdb, and each Errore that reaches main.
    Fallito = 3,     // a file could not be read or written
};

// The exit codes at its end repeat the values of Uscita: a change in one must be made in the
// other. The text has accented letters, which is why esegui prints it through fromUtf8.
const char* kAiuto =
    "Uso: calzoria-dati COMANDO ARGOMENTI\n"
    "\n"
    "Compagno a riga di comando di Calzoria.\n"
    "\n"
    "Comandi:\n"
    "  demo CARTELLA\n"
    "      Crea in CARTELLA (nuova o senza archivi) un negozio di prova: trenta fornitori,\n"
    "      qualche centinaio di modelli in taglie e colori, un anno di carichi e vendite,\n"
    "      alcune foto. Poi: CALZORIA_DIR=CARTELLA ./run\n"
    "  verifica CARTELLA\n"
    "      Controlla l'integrità di Archivio.mdb e Foto.mdb e, prodotto per prodotto,\n"
    "      che la giacenza sia uguale ai carichi meno gli scarichi.\n"
    "  esporta CARTELLA ELENCO FILE.csv|FILE.xlsx\n"
    "      Scrive l'elenco in un file CSV per il foglio di calcolo (punto e virgola,\n"
    "      UTF-8, virgola decimale, date gg/mm/aaaa) o, se il nome finisce in .xlsx, in una\n"
    "      cartella di lavoro che si apre con un doppio clic (codici, CAP, telefoni e\n"
    "      partite IVA come testo, importi come numeri, date come date). FILE \"-\": CSV\n"
    "      sull'uscita standard.\n"
    "  importa CARTELLA ELENCO FILE.csv [--prova]\n"
    "      Legge il file CSV ed elenca ogni modifica (record, campo, prima -> dopo), poi i\n"
    "      record nuovi, cambiati e invariati; li scrive in un'unica transazione. Una riga\n"
    "      errata rifiuta l'intero file, indicando riga e campo. Con --prova non scrive\n"
    "      nulla. Un file .xlsx si importa dopo averlo salvato come CSV dal foglio di\n"
    "      calcolo.\n"
    "\n"
    "ELENCO: prodotti, fornitori, elenchi (categorie, destinazioni, marchi, colori,\n"
    "taglie, stagioni), movimenti.\n"
    "\n"
    "Codici di uscita:\n"
    "  0  riuscito\n"
    "  1  la verifica ha trovato differenze, oppure il file da importare è stato rifiutato\n"
    "  2  riga di comando errata\n"
    "  3  impossibile leggere o scrivere un file\n";

// For results. An export to standard output must not pass through here, or its message would end
// up inside the CSV.
void scrivi(const QString& testo) {
    QTextStream(stdout) << testo << Qt::endl;
}

// Gives the code back so that a caller can report and leave in one statement, as in "return
// errore(testo, Fallito)".
int errore(const QString& testo, int codice) {
    QTextStream(stderr) << "calzoria-dati: " << testo << Qt::endl;
    return codice;
}

int uso(const QString& testo) {
    errore(testo, Uso);
    QTextStream(stderr) << "Per l'elenco dei comandi: calzoria-dati --help" << Qt::endl;
    return Uso;
}

// The folder the command works on becomes the program folder.
void usaCartella(const QString& cartella) {
    // cartellaProgramma reads this variable at each call, so it has to be set before a command
    // asks for a file. The path is made absolute, hence never empty: an empty argument means the
    // current directory and does not fall back to the executable's folder.
    qputenv("CALZORIA_DIR", QFile::encodeName(QDir(cartella).absolutePath()));
}

// A folder that must already hold the shop's files.
bool cartellaConArchivi(const QString& cartella) {
    // Must come first: the calls to Ripristino take no folder, and trovaFileProgramma looks in the
    // one set here.
    usaCartella(cartella);
    // Until a restore cut short is finished the two files may be of different moments: it is
    // finished first, as the program does at start-up.
    if (Ripristino::interrotto()) {
        Ripristino::completaInterrotto();
        // On the error stream: an export may be going to standard output.
        QTextStream(stderr) << "calzoria-dati: "
                            << QStringLiteral("un ripristino rimasto a metà è stato completato")
                            << Qt::endl;
    }
    // trovaFileProgramma returns a path even when no file matches, so its existence is tested
    // apart. With two spellings of the name in the folder it throws, and main ends with Fallito.
    return QFileInfo::exists(trovaFileProgramma(Archivio()));
}

// Sets the folder without asking cartellaConArchivi, since here the folder may still have no
// database.
int demo(const QString& cartella) {
    usaCartella(cartella);
    const Demo::Negozio n = Demo::crea();
    scrivi(QStringLiteral("Negozio di prova creato in %1: %2 fornitori, %3 modelli, %4 prodotti, "
                          "%5 movimenti, %6 foto.")
               .arg(cartellaProgramma())
               .arg(n.fornitori)
               .arg(n.modelli)
               .arg(n.prodotti)
               .arg(n.movimenti)
               .arg(n.foto));
    scrivi(QStringLiteral("Per provarlo: CALZORIA_DIR=%1 ./run").arg(cartellaProgramma()));
    return Riuscito;
}

int verifica(const QString& cartella) {
    if (!cartellaConArchivi(cartella))
        return errore(QStringLiteral("in %1 non c'è l'archivio Archivio.mdb").arg(cartella),
                      Fallito);
    // Takes no folder: it works on the one that cartellaConArchivi has just set.
    const Verifica::Rapporto r = Verifica::verificaCartella();
    scrivi(QStringLiteral("Cartella %1: %2 prodotti, %3 movimenti, %4 foto.")
               .arg(cartellaProgramma())
               .arg(r.prodotti)
               .arg(r.movimenti)
               .arg(r.foto));
    for (const QString& nota : r.note) scrivi(QStringLiteral("Nota: ") + nota);
    for (const QString& d : r.differenze) scrivi(QStringLiteral("DIFFERENZA: ") + d);
    // The exit code depends on inOrdine alone; the notes and differences above are printed in
    // either case.
    if (r.inOrdine()) {
        scrivi(QStringLiteral("Tutto in ordine: archivi integri, giacenze uguali ai movimenti."));
        return Riuscito;
    }
    scrivi(QStringLiteral("Trovate %1 differenze.").arg(r.differenze.size()));
    return Differenze;
}

int esporta(const QString& cartella, Scambio::Elenco elenco, const QString& file) {
    if (!cartellaConArchivi(cartella))
        return errore(QStringLiteral("in %1 non c'è l'archivio Archivio.mdb").arg(cartella),
                      Fallito);
    Connessione c(Archivio());
    if (file == QStringLiteral("-")) {
        QFile out;
        // Opened on the C stream, which QFile flushes but does not close when it goes out of
        // scope. No summary follows on this path, because standard output carries the CSV itself.
        if (!out.open(stdout, QIODevice::WriteOnly))
            return errore(QStringLiteral("impossibile scrivere sull'uscita standard"), Fallito);
        Scambio::esporta(c, elenco, out);
        return Riuscito;
    }
    const qint64 righe = Scambio::esportaFile(c, elenco, file);
    // The last arg takes both strings in one pass, so a file name that contains "%2" is printed as
    // it is and not taken for a place to fill.
    scrivi(QStringLiteral("Esportati %1 record di %2 in %3.")
               .arg(righe)
               .arg(Scambio::nome(elenco), file));
    return Riuscito;
}

int importa(const QString& cartella, Scambio::Elenco elenco, const QString& file, bool prova) {
    if (!cartellaConArchivi(cartella))
        return errore(QStringLiteral("in %1 non c'è l'archivio Archivio.mdb").arg(cartella),
                      Fallito);
    // Both devices are declared here, outside the branch that chooses one, because "in" points at
    // one of them until the import is over.
    QFile daFile;
    QTemporaryFile copia;
    QIODevice* in = &daFile;
    if (file == QStringLiteral("-")) {
        // Kept in a temporary file rather than in memory: a refused row is told with the row
        // that first named the same key, which is read again.
        QFile standard;
        if (!standard.open(stdin, QIODevice::ReadOnly) || !copia.open())
            return errore(QStringLiteral("impossibile leggere l'ingresso standard"), Fallito);
        // Moves 64 KiB at a time, so the size of the input is not bound by memory. A block written
        // only in part stops the command before the database is opened.
        for (QByteArray blocco; !(blocco = standard.read(1 << 16)).isEmpty();)
            if (copia.write(blocco) != blocco.size())
                return errore(QStringLiteral("impossibile copiare l'ingresso standard: %1")
                                  .arg(copia.errorString()),
                              Fallito);
        // Writing left the position at the end: without this step the import would find nothing to
        // read.
        copia.seek(0);
        in = &copia;
    } else {
        FileDisco::apri(daFile, file);
    }
    Connessione c(Archivio());
    // Comes before the choice between esamina and importa, so a trial meets the same tables as a
    // real import.
    Schema::Aggiorna(c);
    QTextStream out(stdout);
    // Called for the changes while the import runs. It holds a reference to out, so it must not
    // outlive it, and it writes '\n' rather than Qt::endl so as not to flush at each change.
    const Scambio::OgniCambio stampa = [&out](const Scambio::Cambio& x) {
        out << Scambio::descrivi(x) << '\n';
    };
    Scambio::Esito e;
    try {
        e = prova ? Scambio::esamina(c, elenco, *in, stampa)
                  : Scambio::importa(c, elenco, *in, stampa);
    } catch (const Errore& err) {
        // Sends out the changes listed so far before the error text goes to the other stream.
        out.flush();
        // Csv gives this number to its format errors: the content was refused, which a script sees
        // as 1. Other errors go on to main and become 3.
        if (err.numero() == NumeroErrore::TipoNonCorrispondente)
            return errore(err.descrizione(), Differenze);
        throw;
    }
    QString riepilogo = QStringLiteral("%1: %2 nuovi, %3 cambiati, %4 invariati")
                            .arg(Scambio::nome(elenco))
                            .arg(e.nuovi)
                            .arg(e.cambiati)
                            .arg(e.invariati);
    // Added only when there are some: with 3, 2, 95 and 4 the line ends "3 nuovi, 2 cambiati, 95
    // invariati, 4 movimenti."
    if (e.movimenti > 0) riepilogo += QStringLiteral(", %1 movimenti").arg(e.movimenti);
    out << riepilogo << '.' << '\n';
    out << (prova ? QStringLiteral("Prova: nessuna modifica scritta.")
                  : QStringLiteral("Importazione completata."))
        << Qt::endl;
    return Riuscito;
}

int esegui(const QStringList& a) {
    // The first argument is the program's own name, so a command needs at least two.
    if (a.size() < 2) return uso(QStringLiteral("manca il comando"));
    const QString comando = a.at(1);
    if (comando == QStringLiteral("--help") || comando == QStringLiteral("-h") ||
        comando == QStringLiteral("aiuto")) {
        QTextStream(stdout) << QString::fromUtf8(kAiuto);
        return Riuscito;
    }
    if (comando == QStringLiteral("demo") || comando == QStringLiteral("verifica")) {
        if (a.size() != 3) return uso(QStringLiteral("%1 vuole una cartella").arg(comando));
        return comando == QStringLiteral("demo") ? demo(a.at(2)) : verifica(a.at(2));
    }
    if (comando == QStringLiteral("esporta") || comando == QStringLiteral("importa")) {
        QStringList argomenti = a.mid(2);
        // Removed wherever it stands, so it may come before the folder or after the file. What is
        // left must be exactly folder, list and file.
        const bool prova = argomenti.removeAll(QStringLiteral("--prova")) > 0;
        // With esporta the option is refused rather than ignored.
        if (argomenti.size() != 3 || (prova && comando == QStringLiteral("esporta")))
            return uso(QStringLiteral("uso: calzoria-dati %1 CARTELLA ELENCO FILE%2")
                           .arg(comando, comando == QStringLiteral("importa")
                                             ? QStringLiteral(" [--prova]")
                                             : QString()));
        // Empty for an unknown name, so it is tested before it is dereferenced below.
        const auto elenco = Scambio::daNome(argomenti.at(1));
        if (!elenco)
            return uso(QStringLiteral("elenco sconosciuto «%1»: prodotti, fornitori, elenchi o "
                                      "movimenti")
                           .arg(argomenti.at(1)));
        return comando == QStringLiteral("esporta")
                   ? esporta(argomenti.at(0), *elenco, argomenti.at(2))
                   : importa(argomenti.at(0), *elenco, argomenti.at(2), prova);
    }
    return uso(QStringLiteral("comando sconosciuto «%1»").arg(comando));
}

}  // namespace

int main(int argc, char* argv[]) {
    // Must exist before arguments() and before cartellaProgramma asks for the executable's folder.
    QCoreApplication app(argc, argv);
    // The two names are part of the user's data folder as QStandardPaths builds it, so they are
    // set before a command runs.
    QCoreApplication::setOrganizationName(QStringLiteral("Quintavo"));
    QCoreApplication::setApplicationName(titoloApplicazione());
    try {
        return esegui(app.arguments());
    } catch (const Errore& e) {
        // An Errore may carry only its number: the text is then looked up from that.
        return errore(e.descrizione().isEmpty() ? TestoErrore(e.numero()) : e.descrizione(),
                      Fallito);
    }
}
