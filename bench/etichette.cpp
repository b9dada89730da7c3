// Printing a full label sheet: the label window's "STAMPA CODICE A BARRE" with all 44 cells
// filled, to a PDF file, from the command to the finished file. Each cell is walked as the
// user would see it (its product, photo and preview brought up) and drawn, saved to its
// bitmap file and placed on the page. Goal: at most 1 second.
//
//   bench_etichette [--cartella DIR] [--volte N]
//
// Without --cartella the run makes a program folder of its own: 44 products, each with a
// 1600 x 1200 JPEG photo (a camera's picture). With --cartella, a folder filled by
// bench_genera: products 1 to 44, with its photos. Runs without a display (offscreen) unless
// QT_QPA_PLATFORM says otherwise.
#include "labels/Etichette.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "labels/FoglioEtichette.h"
#include "labels/PannelliEtichetta.h"

namespace {

[[noreturn]] void esci(const QString& messaggio) {
    std::fprintf(stderr, "bench_etichette: %s\n", qPrintable(messaggio));
    std::exit(1);
}

// The printer choice answered with a PDF file; any other question is a failure of the run.
class StampaSuPdf final : public Interaction {
public:
    explicit StampaSuPdf(QString pdf) : pdf_(std::move(pdf)) {}
    MsgResult message(QWidget*, MsgIcon, const QString&, const QString& text, MsgButtons) override {
        esci(QStringLiteral("messaggio inatteso: %1").arg(text));
    }
    std::optional<QString> input(QWidget*, const QString&, const QString&, const QString&,
                                 bool) override {
        esci(QStringLiteral("richiesta inattesa"));
    }
    QString openFile(QWidget*, const QString&, const QString&, const QStringList&, int) override {
        esci(QStringLiteral("richiesta inattesa"));
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QStringList&, int) override {
        esci(QStringLiteral("richiesta inattesa"));
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override {
        esci(QStringLiteral("richiesta inattesa"));
    }
    bool choosePrinter(QWidget*, QPrinter& p) override {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf_);
        return true;
    }
    void beep() override { esci(QStringLiteral("segnale acustico inatteso")); }

private:
    QString pdf_;
};

// Each product's own picture, as in a shop: no two alike, so that none is decoded only once.
QByteArray fotoGrande(int n) {
    QImage img(1600, 1200, QImage::Format_RGB32);
    QPainter p(&img);
    for (int i = 0; i < 40; ++i)
        p.fillRect(QRect(i * 40, 0, 40, 1200),
                   QColor::fromHsv((i * 9 + n * 7) % 360, 160, 80 + i * 4));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 90));
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("art. %1").arg(n));
    p.end();
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 90);
    return jpeg;
}

void preparaCartella() {
    Schema::CreaArchivi();
    Connessione a(Archivio());
    Connessione f(FotoArchivio());
    for (int n = 1; n <= 44; ++n) {
        a.esegui(QStringLiteral("INSERT INTO Prodotti (codice, prodotto, prezzo, categoria, "
                                "destinazione, marca, colore, numerodimarticolo, "
                                "codiceprodfornitore, pezzi) VALUES (?, ?, ?, 'Scarpa', 'Donna', "
                                "'Acme', 'Nero', '38', ?, 1)"),
                 {n, QStringLiteral("Décolleté art. %1").arg(n), (1000 + n * 250) * 100,
                  QStringLiteral("F-%1").arg(n)});
        f.esegui(QStringLiteral("INSERT INTO Foto (ID, foto) VALUES (?, ?)"), {n, fotoGrande(n)});
    }
}

double ms(qint64 ns) {
    return static_cast<double>(ns) / 1e6;
}

// Processor time of this process: on a shared machine the wall clock also counts the other
// processes' turns.
qint64 cpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QString carico() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

}  // namespace

int main(int argc, char* argv[]) {
    QString cartella;
    int volte = 10;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QStringLiteral("--cartella") && i + 1 < argc)
            cartella = QString::fromLocal8Bit(argv[++i]);
        else if (a == QStringLiteral("--volte") && i + 1 < argc)
            volte = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else
            esci(QStringLiteral("uso: bench_etichette [--cartella DIR] [--volte N]"));
    }
    QTemporaryDir tmp;
    const bool propria = cartella.isEmpty();
    if (propria) {
        cartella = tmp.filePath(QStringLiteral("programma"));
        QDir().mkpath(cartella);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("config"))));
    }
    qputenv("CALZORIA_DIR", QFile::encodeName(QFileInfo(cartella).absoluteFilePath()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quintavo"));
    QApplication::setApplicationName(titoloApplicazione());
    caricaRisorse();
    const QString pdf = tmp.filePath(QStringLiteral("foglio.pdf"));
    installInteraction(std::make_unique<StampaSuPdf>(pdf));
    if (propria) {
        PrimaImpostazione();
        preparaCartella();
    }

    Etichette w;
    w.resize(1400, 900);
    w.show();
    QApplication::processEvents();
    // The sheet filled as the user fills it: a code brought up, then its cell.
    for (int n = 0; n < 44; ++n) {
        w.codice()->setText(QStringLiteral("%1").arg(n + 1, 5, 10, QLatin1Char('0')));
        w.TastoCodice(Qt::Key_Return);
        w.foglio()->impostaCella(n % 4, n / 4, w.codice()->text() + w.pannelli()->prezzo());
    }
    QAction* stampa = w.findChild<QAction*>(QStringLiteral("ID_Stampa"));

    std::vector<qint64> tempi;
    std::vector<qint64> cpu;
    for (int i = 0; i <= volte; ++i) {
        QFile::remove(pdf);
        QElapsedTimer t;
        t.start();
        const qint64 c0 = cpuNs();
        stampa->trigger();
        const qint64 ns = t.nsecsElapsed();
        const qint64 c = cpuNs() - c0;
        if (!QFileInfo::exists(pdf)) esci(QStringLiteral("nessun PDF scritto"));
        if (i > 0) {  // the first run warms the caches up
            tempi.push_back(ns);
            cpu.push_back(c);
        }
    }
    std::sort(tempi.begin(), tempi.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf(
        "foglio di 44 etichette su PDF (%lld byte), %d volte: mediana %.0f ms, "
        "minimo %.0f ms, massimo %.0f ms (obiettivo 1000 ms); tempo di processore mediana "
        "%.0f ms; carico %s\n",
        static_cast<long long>(QFileInfo(pdf).size()), volte, ms(tempi[tempi.size() / 2]),
        ms(tempi.front()), ms(tempi.back()), ms(cpu[cpu.size() / 2]), qPrintable(carico()));
    return 0;
}
