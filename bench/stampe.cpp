// Benchmarks of the reports over a folder filled by bench_genera (see bench/README.md).
//
//   bench_stampe --cartella DIR riepilogo [--volte N]  a month's summary: window vs raw SUM
//   bench_stampe --cartella DIR elenco [--pdf FILE]    the complete product list to PDF
//   bench_stampe --cartella DIR anteprima              the complete product list in the preview
//
// Nothing is written to the databases; the templates are copied into the folder when missing.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/Minuscole.h"
#include "data/ReportModello.h"
#include "reports/MotoreReport.h"
#include "reports/Riepilogo.h"

namespace {

// All three runs print through this one buffered stream, so its text can appear after messages
// sent straight to stderr, and main flushes it before returning.
QTextStream out(stdout);

// No question may wait for a person: any question ends the run with its text.
class Risponditore final : public Interaction {
public:
    // Being [[noreturn]] lets the overrides that must give back a value end with this call and no
    // return statement.
    [[noreturn]] static void esci(const QString& testo) {
        std::fprintf(stderr, "domanda inattesa: %s\n", qPrintable(testo));
        std::exit(1);
    }
    MsgResult message(QWidget*, MsgIcon, const QString&, const QString& text, MsgButtons) override {
        esci(text);
    }
    std::optional<QString> input(QWidget*, const QString& t, const QString&, const QString&,
                                 bool) override {
        esci(t);
    }
    QString openFile(QWidget*, const QString& t, const QString&, const QStringList&, int) override {
        esci(t);
    }
    QString saveFile(QWidget*, const QString& t, const QString&, const QStringList&, int) override {
        esci(t);
    }
    QString chooseFolder(QWidget*, const QString& t, const QString&) override { esci(t); }
    bool choosePrinter(QWidget*, QPrinter&) override { esci(QStringLiteral("stampante")); }
    // A beep asks for no answer, so it is ignored and the run goes on.
    void beep() override {}
};

// Finds the line of /proc/self/status that starts with the label, colon included, and returns its
// number in kB: "VmRSS:   51200 kB" gives 51200. The result is -1 when the file cannot be opened
// or no line has the label.
qint64 memoria(const char* voce) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith(voce))
            return riga.mid(qstrlen(voce)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// CPU time of this thread in ms: on a shared machine it moves much less than the wall clock.
double cpu() {
    // Only the difference between two readings means anything. Seconds and nanoseconds are joined
    // in ms: 2 s and 500,000,000 ns give 2500. Work done on other threads is not counted.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The vector comes by value, so sorting leaves the caller's series in run order. With 21 values
// the result is the one at index 10; with an even count it is the upper of the two middle ones,
// and an empty series gives 0.
double mediana(QVector<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Handling an event can post others, so the queue is drained a few times; the fixed count keeps
// the wait bounded.
void attendiEventi() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The two sums the summary shows, straight on the engine: the statements prepared once, on a
// connection of their own with the program's pragmas.
class SommeGrezze {
public:
    SommeGrezze() {
        const QByteArray percorso = QFile::encodeName(fileProgramma(Archivio()));
        if (sqlite3_open_v2(percorso.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw Errore(1, QStringLiteral("archivio non aperto"));
        // Text fields are declared with the program's case-blind collation.
        registraMinuscole(db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                     nullptr);
        // Preparing resolves the collation of the compared columns, so this has to follow the
        // registration above.
        sqlite3_prepare_v2(db_,
                           "SELECT sum(Importo) FROM Operazioni WHERE Tipo = ? AND Data >= ? AND "
                           "Data < ?",
                           -1, &s_, nullptr);
    }
    ~SommeGrezze() {
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        sqlite3_finalize(s_);
        sqlite3_close(db_);
    }
    // Sums one type of movement over a half-open range of ISO dates, which sort as text in
    // calendar order: from 2024-03-01 and before 2024-04-01 is the whole of March. With no
    // matching rows SUM gives NULL, which is read as 0. The result is in the raw integer unit that
    // Denaro::daGrezzo takes.
    qint64 somma(const char* tipo, const QByteArray& dal, const QByteArray& prima) {
        sqlite3_bind_text(s_, 1, tipo, -1, SQLITE_STATIC);
        sqlite3_bind_text(s_, 2, dal.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s_, 3, prima.constData(), -1, SQLITE_TRANSIENT);
        qint64 v = 0;
        if (sqlite3_step(s_) == SQLITE_ROW) v = sqlite3_column_int64(s_, 0);
        // Without the reset the next call could not bind its values to the statement.
        sqlite3_reset(s_);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
};

// Sets the window to one month, then times its recalculation and the two raw sums in turn within
// each pass, so that both meet similar machine conditions. The totals are compared at the end, but
// a difference appears only in the printed line: the return value is 0 either way.
int riepilogo(int volte) {
    // The month in the middle of the movements.
    QDate giorno;
    qint64 movimenti = 0;
    {
        Connessione c(Archivio());
        movimenti = c.valore(QStringLiteral("SELECT count(*) FROM Operazioni")).toLongLong();
        // Starts from half the highest ID and takes the first row at or after it, so gaps in the
        // numbering do not matter: with a maximum of 1001 the search begins at 500.
        giorno = QDate::fromString(
            c.valore(QStringLiteral("SELECT Data FROM Operazioni WHERE ID >= "
                                    "(SELECT max(ID) / 2 FROM Operazioni) ORDER BY ID LIMIT 1"))
                .toString(),
            Qt::ISODate);
    }
    const QDate inizio(giorno.year(), giorno.month(), 1);
    const QByteArray dal = inizio.toString(Qt::ISODate).toUtf8();
    // The first day of the following month is the excluded end; addMonths also crosses the year,
    // from 2023-12-01 to 2024-01-01.
    const QByteArray prima = inizio.addMonths(1).toString(Qt::ISODate).toUtf8();

    // The window is shown and its events handled before the loop, which keeps its creation and
    // first layout out of the timings.
    Riepilogo w;
    w.resize(1280, 800);
    w.show();
    w.activateWindow();
    attendiEventi();
    w.periodo()->scegli(PannelloPeriodo::Scelta::Mese);
    // The list of months counts from zero, so March is index 2.
    w.periodo()->mese()->setCurrentIndex(inizio.month() - 1);
    w.periodo()->anno()->setEditText(QString::number(inizio.year()));

    SommeGrezze grezze;
    QVector<double> finestra, finestraDisegnata, grezzo, cpuFinestra, cpuGrezzo;
    qint64 scaricoGrezzo = 0, caricoGrezzo = 0;
    QElapsedTimer t;
    // The loop makes volte + 1 passes and drops pass 0: 21 repetitions mean 22 passes and 21
    // recorded values.
    for (int i = 0; i <= volte; ++i) {  // the first of each is a warm-up
        double c0 = cpu();
        t.start();
        w.MeseAnno();
        const double ms = t.nsecsElapsed() / 1e6;
        // Read before the repaint, so the CPU figure covers MeseAnno alone.
        const double cf = cpu() - c0;
        // repaint() draws at once, where update() would only queue the drawing. The timer is not
        // restarted, so the next reading includes MeseAnno: 4 ms of work and 3 ms of drawing are
        // recorded as 7.
        w.repaint();
        const double disegnata = t.nsecsElapsed() / 1e6;
        c0 = cpu();
        t.start();
        scaricoGrezzo = grezze.somma("Scarico", dal, prima);
        caricoGrezzo = grezze.somma("Carico", dal, prima);
        const double g = t.nsecsElapsed() / 1e6;
        const double cg = cpu() - c0;
        if (i == 0) continue;
        finestra << ms;
        finestraDisegnata << disegnata;
        grezzo << g;
        cpuFinestra << cf;
        cpuGrezzo << cg;
    }
    const DatiStampaRiepilogo d = w.datiStampa();
    out << QStringLiteral("riepilogo: %1 movimenti; mese %2 (%3 scarichi, %4 carichi)\n")
               .arg(movimenti)
               .arg(inizio.toString(QStringLiteral("MM/yyyy")))
               .arg(w.grigliaScarico()->model()->rowCount())
               .arg(w.grigliaCarico()->model()->rowCount());
    // The totals are matched as raw integers, so rounding in the formatted amounts cannot hide a
    // difference.
    out << QStringLiteral("  totali: finestra %1 / %2, SQL grezzo %3 / %4 %5\n")
               .arg(Formato::euro(d.scarico), Formato::euro(d.carico),
                    Formato::euro(Denaro::daGrezzo(scaricoGrezzo)),
                    Formato::euro(Denaro::daGrezzo(caricoGrezzo)),
                    d.scarico.grezzo() == scaricoGrezzo && d.carico.grezzo() == caricoGrezzo
                        ? QStringLiteral("(uguali)")
                        : QStringLiteral("(DIVERSI)"));
    const double mf = mediana(finestra), md = mediana(finestraDisegnata), mg = mediana(grezzo);
    const double cf = mediana(cpuFinestra), cg = mediana(cpuGrezzo);
    out << QStringLiteral("  MeseAnno (griglie e totali): mediana %1 ms (CPU %2 ms) su %3 prove\n")
               .arg(mf, 0, 'f', 2)
               .arg(cf, 0, 'f', 2)
               .arg(volte);
    out << QStringLiteral("  con il disegno della finestra: mediana %1 ms\n").arg(md, 0, 'f', 2);
    out << QStringLiteral("  due SUM grezze: mediana %1 ms (CPU %2 ms)\n")
               .arg(mg, 0, 'f', 2)
               .arg(cg, 0, 'f', 2);
    // These are ratios of the medians, not medians of the ratios of single passes.
    out << QStringLiteral("  rapporto finestra / grezzo: %1, in tempo CPU %2 (obiettivo 1,5)\n")
               .arg(mf / mg, 0, 'f', 2)
               .arg(cf / cg, 0, 'f', 2);
    return 0;
}

// Settings shared by the PDF and preview runs. Missing templates are copied first because the
// report file named below is one in the program folder. The PDF run adds its printer and
// destination after this call, so that the reset here does not come after them.
void preparaElenco(MotoreReport& m) {
    Report::copiaModelliMancanti();
    m.reimposta();
    m.impostaFileReport(fileProgramma(QStringLiteral("04.rpt")));
    m.impostaFormula(1, QStringLiteral("descrizionestampa= \"Elenco prodotti: ELENCO COMPLETO \""));
    m.impostaTitoloAnteprima(titoloApplicazione() + QStringLiteral(" - Anteprima di Stampa..."));
    m.impostaAnteprimaMassimizzata(true);
    m.impostaAvanzamento(true);
}

int elenco(const QString& pdf) {
    qint64 prodotti = 0;
    {
        Connessione c(Archivio());
        prodotti = c.valore(QStringLiteral("SELECT count(*) FROM Prodotti")).toLongLong();
    }
    // The starting memory is read before the engine is first requested, so what the engine takes
    // counts in the growth printed below.
    const qint64 prima = memoria("VmRSS:");
    MotoreReport& m = motoreElenchi();
    preparaElenco(m);
    m.impostaStampante(QStringLiteral("PDF"), QString(), pdf);
    m.impostaDestinazione(MotoreReport::Stampante);
    QElapsedTimer t;
    t.start();
    m.esegui();
    const double s = t.nsecsElapsed() / 1e9;
    out << QStringLiteral("elenco completo: %1 prodotti, %2 pagine in %3 s: %4 pagine al secondo\n")
               .arg(prodotti)
               .arg(m.pagine())
               .arg(s, 0, 'f', 2)
               .arg(m.pagine() / s, 0, 'f', 0);
    // The file size is in millions of bytes, while memory goes from kB to units of 1024 kB: a
    // growth of 49152 kB prints as 48.0. VmHWM is the highest resident size the process has
    // reached, not the current one.
    out << QStringLiteral("  PDF %1 MB; memoria di picco %2 MB sopra l'avvio\n")
               .arg(QFileInfo(pdf).size() / 1e6, 0, 'f', 1)
               .arg((memoria("VmHWM:") - prima) / 1024.0, 0, 'f', 1);
    return m.pagine() > 0 ? 0 : 1;
}

// Measures how long the preview takes to appear. The timer fires from the event loop that runs
// while the dialog is open inside esegui(), notes time and pages, then closes the dialog so that
// esegui() can return. If no dialog was seen, the page count stays 0 and the result is 1.
int anteprima() {
    const qint64 prima = memoria("VmRSS:");
    MotoreReport& m = motoreElenchi();
    preparaElenco(m);
    QElapsedTimer t;
    double mostrata = 0;
    int pagine = 0;
    auto* controllo = new QTimer(qApp);
    // Polling every 10 ms means the time noted can be late by about that much.
    controllo->setInterval(10);
    QObject::connect(controllo, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) {
                // The time is taken before the pages are counted, so counting is not part of it.
                mostrata = t.nsecsElapsed() / 1e9;
                pagine = d->findChild<QPrintPreviewWidget*>()->pageCount();
                // Stopped before the dialog closes, so that no later tick overwrites the figures.
                controllo->stop();
                d->reject();
            }
    });
    controllo->start();
    t.start();
    m.esegui();
    out << QStringLiteral("anteprima dell'elenco completo: %1 pagine, mostrata dopo %2 s\n")
               .arg(pagine)
               .arg(mostrata, 0, 'f', 2);
    out << QStringLiteral("  memoria di picco %1 MB sopra l'avvio\n")
               .arg((memoria("VmHWM:") - prima) / 1024.0, 0, 'f', 1);
    return pagine > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Qt chooses its platform plugin when QApplication is constructed, so the variable must be set
    // before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCommandLineParser p;
    p.addOption(
        {QStringLiteral("cartella"), QStringLiteral("program folder"), QStringLiteral("DIR")});
    p.addOption({QStringLiteral("volte"), QStringLiteral("repetitions"), QStringLiteral("N")});
    p.addOption({QStringLiteral("pdf"), QStringLiteral("output file"), QStringLiteral("FILE")});
    p.addPositionalArgument(QStringLiteral("prova"), QStringLiteral("riepilogo|elenco|anteprima"));
    QStringList argomenti;
    for (int i = 0; i < argc; ++i) argomenti << QString::fromLocal8Bit(argv[i]);
    // parse() works before the application object exists and, unlike process(), does not end the
    // program on a wrong option. This lets the folder variable be set before any of the program's
    // code below runs.
    p.parse(argomenti);
    if (p.isSet(QStringLiteral("cartella")))
        qputenv("CALZORIA_DIR", QFile::encodeName(p.value(QStringLiteral("cartella"))));

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quintavo"));
    QApplication::setApplicationName(titoloApplicazione());
    // The numbers printed by the benchmarks keep a decimal point all the same, because a plain %1
    // ignores the default locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    caricaRisorse();
    installInteraction(std::make_unique<Risponditore>());
    // From here on a relative --pdf path is resolved against the program folder, not the one the
    // command was started from.
    QDir::setCurrent(cartellaProgramma());

    const QString prova = p.positionalArguments().value(0);
    // A missing or non-numeric value becomes 0, which the call below replaces with 21.
    const int volte = p.value(QStringLiteral("volte")).toInt();
    // The folder is deleted with this object when main returns, so without --pdf the document
    // lasts only long enough to be measured.
    QTemporaryDir cartellaPdf;
    const QString pdf = p.isSet(QStringLiteral("pdf"))
                            ? p.value(QStringLiteral("pdf"))
                            : cartellaPdf.filePath(QStringLiteral("elenco.pdf"));
    // Stays 2 when the test name is missing or unknown and the help is printed; 1 means a report
    // without pages or an Errore.
    int esito = 2;
    try {
        if (prova == QStringLiteral("riepilogo"))
            esito = riepilogo(volte > 0 ? volte : 21);
        else if (prova == QStringLiteral("elenco"))
            esito = elenco(pdf);
        else if (prova == QStringLiteral("anteprima"))
            esito = anteprima();
        else
            std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
    } catch (const Errore& e) {
        std::fprintf(stderr, "errore %d: %s\n", e.numero(), qPrintable(e.descrizione()));
        return 1;
    }
    out.flush();
    return esito;
}
