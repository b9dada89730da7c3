/*
 * Turns an error number into Italian text and shows it, and offers a wait that keeps events
 * running. A report goes from SegnalaErrore to TestoErrore, which takes the failure's own
 * description or else the one from DescrizioneErrore, and ends in messaggio. That call uses the
 * installed Interaction, so one must be in place before the first report.
 */
#include "core/Errori.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QTimer>

#include "core/Interaction.h"

// The table is built on the first call and then reused. A number outside it, negative ones
// included, gets the generic text, so the result is never empty.
QString DescrizioneErrore(int numero) {
    static const QHash<int, QString> testi = {
        {3, QStringLiteral("Return senza GoSub")},
        {5, QStringLiteral("Chiamata di routine o argomento non validi")},
        {6, QStringLiteral("Overflow")},
        {7, QStringLiteral("Memoria esaurita")},
        {9, QStringLiteral("Indice non compreso nell'intervallo")},
        {10, QStringLiteral("Matrice fissa o temporaneamente bloccata")},
        {11, QStringLiteral("Divisione per zero")},
        {13, QStringLiteral("Tipo non corrispondente")},
        {14, QStringLiteral("Spazio stringa esaurito")},
        {28, QStringLiteral("Spazio dello stack esaurito")},
        {35, QStringLiteral("Sub o Function non definita")},
        {48, QStringLiteral("Errore durante il caricamento della DLL")},
        {51, QStringLiteral("Errore interno")},
        {52, QStringLiteral("Nome o numero di file non valido")},
        {53, QStringLiteral("Impossibile trovare il file")},
        {54, QStringLiteral("Modalità di accesso al file non valida")},
        {55, QStringLiteral("File già aperto")},
        {57, QStringLiteral("Errore di I/O della periferica")},
        {58, QStringLiteral("File già esistente")},
        {61, QStringLiteral("Disco pieno")},
        {62, QStringLiteral("Input oltre la fine del file")},
        {67, QStringLiteral("Troppi file")},
        {68, QStringLiteral("Periferica non disponibile")},
        {70, QStringLiteral("Autorizzazione negata")},
        {71, QStringLiteral("Disco non pronto")},
        {74, QStringLiteral("Impossibile rinominare con un'unità differente")},
        {75, QStringLiteral("Errore di accesso al percorso/file")},
        {76, QStringLiteral("Impossibile trovare il percorso")},
        {91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata")},
        {92, QStringLiteral("Ciclo For non inizializzato")},
        {94, QStringLiteral("Utilizzo non valido di Null")},
        {380, QStringLiteral("Valore di proprietà non valido")},
        {381, QStringLiteral("Indice della matrice di proprietà non valido")},
        {424, QStringLiteral("Necessario oggetto")},
        {438, QStringLiteral("Proprietà o metodo non supportati dall'oggetto")},
        {481, QStringLiteral("Immagine non valida")},
        {482, QStringLiteral("Errore di stampante")},
        {484, QStringLiteral("Impossibile ottenere dal driver della stampante le informazioni "
                             "sulla periferica")},
    };
    return testi.value(numero, QStringLiteral("Errore definito dall'applicazione o dall'oggetto"));
}

QString OrigineErrore() {
    return QStringLiteral("Calzoria");
}

QString TestoErrore(int numero, const QString& descrizione) {
    // A blank before zero or positive numbers, the minus sign right after "n." otherwise.
    const QString cifre =
        numero < 0 ? QString::number(numero) : QLatin1Char(' ') + QString::number(numero);
    // A description made only of blanks counts as missing and falls back to the standard one.
    QString testo = descrizione.trimmed();
    if (testo.isEmpty()) testo = DescrizioneErrore(numero);
    // The message adds its own full stop, so "Disco pieno." and "Disco pieno" give the same text.
    if (testo.endsWith(QLatin1Char('.'))) testo.chop(1);
    return QStringLiteral("Si è verificato l'errore n.") + cifre + QStringLiteral(" generato da ") +
           OrigineErrore() + QStringLiteral(".\n") + testo + QStringLiteral(".\n\n") +
           QStringLiteral("Se il problema persiste, contattare il servizio di assistenza tecnica.");
}

void SegnalaErrore(int numero, const QString& descrizione, QWidget* parent) {
    // Zero means no error, even when a description comes with it.
    if (numero == 0) return;
    messaggio(TestoErrore(numero, descrizione), MsgIcon::Error, MsgButtons::Ok, parent);
}

// Handlers run during the wait, so a caller must expect its window or data to have changed on
// return.
void Attendi(double secondi) {
    if (secondi <= 0) return;
    // Fractions of a millisecond are cut: 1.5 gives 1500 ms, 0.0005 gives 0 and returns without
    // running events.
    QDeadlineTimer fine(static_cast<qint64>(secondi * 1000.0), Qt::PreciseTimer);
    while (!fine.hasExpired()) {
        QEventLoop loop;
        // The time left is worked out again on each pass, in case exec returns early. It is at
        // least 1 ms because the deadline may pass after the loop's test. With the loop as
        // context, a pending timer dies with it.
        QTimer::singleShot(static_cast<int>(std::max<qint64>(1, fine.remainingTime())),
                           Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
