// The product card on a shop's worth of data: opening it from the main window's command
// (first activation done), moving to the next product 1,000 times (photo and grids
// refreshed each time) and finding the next product by a word of its description. Each is
// compared with the raw SQLite queries the same step needs, run through the C interface on
// statements prepared once.
//
//   bench_scheda --cartella DIR [--passi N] [--parola TEXT]
//
// DIR is a program folder filled by bench_genera. Run without a display (offscreen) unless
// QT_QPA_PLATFORM says otherwise.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "catalogue/Chiavi.h"
#include "catalogue/Serch.h"
#include "core/Applicazione.h"
#include "core/Interaction.h"
#include "data/Minuscole.h"
#include "shell/MDIForm1.h"

namespace {

[[noreturn]] void esci(const QString& messaggio) {
    std::fprintf(stderr, "bench_scheda: %s\n", qPrintable(messaggio));
    std::exit(1);
}

// Nobody answers a benchmark: any question is a failure of the run.
class SenzaDialoghi final : public Interaction {
public:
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
    bool choosePrinter(QWidget*, QPrinter&) override { esci(QStringLiteral("richiesta inattesa")); }
    void beep() override { esci(QStringLiteral("segnale acustico inatteso")); }
};

double ms(qint64 ns) {
    return static_cast<double>(ns) / 1e6;
}

struct Statistica {
    double mediana, p95, massimo;
};
Statistica statistica(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) {
        return ms(v.at(std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))));
    };
    return {at(0.5), at(0.95), ms(v.back())};
}

// The raw queries, through the C interface, each statement prepared once.
class Grezzo {
public:
    explicit Grezzo(const QString& cartella) {
        apri(cartella + QStringLiteral("/Archivio.mdb"), &a_);
        apri(cartella + QStringLiteral("/Foto.mdb"), &f_);
        registraMinuscole(a_);
        prodotto_ =
            prepara(a_,
                    "SELECT codice, categoria, prodotto, destinazione, marca, colore, "
                    "stagione, annomagazzino, fornitore, numerodimarticolo, pezzi, prezzo, "
                    "prezzoacquisto, codiceprodfornitore, note FROM Prodotti WHERE rowid = ?");
        foto_ = prepara(f_, "SELECT ID, foto FROM Foto WHERE ID = ?");
        griglia_ = prepara(a_,
                           "SELECT Data, Importo FROM Operazioni WHERE Codice = ? AND Tipo = ? "
                           "ORDER BY ID");
        prossimo_ = prepara(a_,
                            "SELECT rowid FROM Prodotti WHERE rowid > ? AND minuscole(prodotto) "
                            "LIKE ? ESCAPE '\\' ORDER BY rowid LIMIT 1");
    }
    ~Grezzo() {
        for (sqlite3_stmt* s : {prodotto_, foto_, griglia_, prossimo_}) sqlite3_finalize(s);
        sqlite3_close(a_);
        sqlite3_close(f_);
    }

    // Opening: the keys, the six lists, the last and the first product with their views.
    std::vector<qint64> apertura() {
        std::vector<qint64> chiavi;
        sqlite3_stmt* s = prepara(a_, "SELECT rowid FROM Prodotti ORDER BY rowid");
        while (sqlite3_step(s) == SQLITE_ROW) chiavi.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        for (const char* sql :
             {"SELECT Categoria FROM CAT ORDER BY rowid",
              "SELECT Destinazione FROM DES ORDER BY rowid",
              "SELECT Marchio FROM MAR ORDER BY rowid", "SELECT Colore FROM COL ORDER BY Colore",
              "SELECT Taglia FROM TAG ORDER BY Taglia",
              "SELECT Stagione FROM Stagione ORDER BY rowid"}) {
            sqlite3_stmt* l = prepara(a_, sql);
            while (sqlite3_step(l) == SQLITE_ROW) leggi(l);
            sqlite3_finalize(l);
        }
        if (!chiavi.empty()) {
            prodotto(chiavi.back());
            prodotto(chiavi.front());
        }
        return chiavi;
    }
    // One product with its photo and its two grids.
    void prodotto(qint64 chiave) {
        sqlite3_bind_int64(prodotto_, 1, chiave);
        qint64 codice = 0;
        while (sqlite3_step(prodotto_) == SQLITE_ROW) {
            leggi(prodotto_);
            codice = sqlite3_column_int64(prodotto_, 0);
        }
        sqlite3_reset(prodotto_);
        sqlite3_bind_int64(foto_, 1, codice);
        while (sqlite3_step(foto_) == SQLITE_ROW) leggi(foto_);
        sqlite3_reset(foto_);
        for (const char* tipo : {"Carico", "Scarico"}) {
            sqlite3_bind_int64(griglia_, 1, codice);
            sqlite3_bind_text(griglia_, 2, tipo, -1, SQLITE_STATIC);
            while (sqlite3_step(griglia_) == SQLITE_ROW) leggi(griglia_);
            sqlite3_reset(griglia_);
        }
    }
    // The next product after a key whose description holds the pattern, and its views.
    qint64 prossimo(qint64 dopo, const QByteArray& motivo) {
        sqlite3_bind_int64(prossimo_, 1, dopo);
        sqlite3_bind_text(prossimo_, 2, motivo.constData(), static_cast<int>(motivo.size()),
                          SQLITE_TRANSIENT);
        qint64 trovato = -1;
        if (sqlite3_step(prossimo_) == SQLITE_ROW) trovato = sqlite3_column_int64(prossimo_, 0);
        sqlite3_reset(prossimo_);
        if (trovato >= 0) prodotto(trovato);
        return trovato;
    }
    qint64 letti() const { return letti_; }

private:
    static void apri(const QString& percorso, sqlite3** db) {
        if (sqlite3_open_v2(QFile::encodeName(percorso).constData(), db, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            esci(QStringLiteral("impossibile aprire %1").arg(percorso));
    }
    static sqlite3_stmt* prepara(sqlite3* db, const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            esci(QString::fromUtf8(sqlite3_errmsg(db)));
        return s;
    }
    // Reads every column, as a window showing the row would.
    void leggi(sqlite3_stmt* s) {
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            if (sqlite3_column_type(s, i) == SQLITE_BLOB) {
                letti_ += sqlite3_column_bytes(s, i);
            } else {
                sqlite3_column_text(s, i);
                letti_ += sqlite3_column_bytes(s, i);
            }
        }
    }

    sqlite3* a_ = nullptr;
    sqlite3* f_ = nullptr;
    sqlite3_stmt* prodotto_ = nullptr;
    sqlite3_stmt* foto_ = nullptr;
    sqlite3_stmt* griglia_ = nullptr;
    sqlite3_stmt* prossimo_ = nullptr;
    qint64 letti_ = 0;
};

QString motivo(const QString& parola) {
    QString p = parola.toLower();
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    p.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    p.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + p + QLatin1Char('%');
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QString cartella;
    int passi = 1000;
    QString parola;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const QString valore = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (a == QStringLiteral("--cartella")) {
            cartella = valore;
            ++i;
        } else if (a == QStringLiteral("--passi")) {
            passi = valore.toInt();
            ++i;
        } else if (a == QStringLiteral("--parola")) {
            parola = valore;
            ++i;
        } else {
            esci(QStringLiteral("uso: bench_scheda --cartella DIR [--passi N] [--parola TESTO]"));
        }
    }
    if (cartella.isEmpty() || !QFileInfo::exists(cartella + QStringLiteral("/Archivio.mdb")))
        esci(QStringLiteral("--cartella deve indicare una cartella preparata da bench_genera"));
    cartella = QFileInfo(cartella).absoluteFilePath();
    qputenv("CALZORIA_DIR", QFile::encodeName(cartella));

    QApplication app(argc, argv);
    caricaRisorse();
    installInteraction(std::make_unique<SenzaDialoghi>());
    QDir::setCurrent(cartella);

    // Warm the file cache the same way for both sides.
    { Grezzo(cartella).apertura(); }

    MDIForm1 mdi;
    mdi.resize(1366, 768);
    mdi.show();
    QCoreApplication::processEvents();

    // ------------------------------------------------------------ opening
    QElapsedTimer t;
    t.start();
    mdi.Esegui(QStringLiteral("ID_AnagraficaProdotti"));
    while (!GiaAttivato) QCoreApplication::processEvents();
    const qint64 nsApertura = t.nsecsElapsed();
    QCoreApplication::processEvents();  // first paint
    const qint64 nsAperturaDisegnata = t.nsecsElapsed();
    Chiavi* scheda = mdi.findChild<Chiavi*>();
    if (!scheda) esci(QStringLiteral("la scheda non si è aperta"));

    Grezzo grezzo(cartella);
    t.restart();
    const std::vector<qint64> chiavi = grezzo.apertura();
    const qint64 nsAperturaGrezza = t.nsecsElapsed();
    if (static_cast<int>(chiavi.size()) <= passi) esci(QStringLiteral("troppi pochi prodotti"));

    // ------------------------------------------------------------ moves
    auto* avanti = scheda->findChild<QPushButton*>(QStringLiteral("Successivo"));
    std::vector<qint64> spostamenti, disegnati, grezzi;
    spostamenti.reserve(passi);
    disegnati.reserve(passi);
    for (int i = 0; i < passi; ++i) {
        QElapsedTimer p;
        p.start();
        avanti->click();
        spostamenti.push_back(p.nsecsElapsed());
        QCoreApplication::processEvents();  // the card repainted
        disegnati.push_back(p.nsecsElapsed());
    }
    const QString posizione =
        scheda->findChild<QWidget*>(QStringLiteral("Posizione"))->property("text").toString();
    if (posizione != QString::number(passi + 1))
        esci(QStringLiteral("la scheda è sulla posizione %1").arg(posizione));
    for (int i = 1; i <= passi; ++i) {
        QElapsedTimer p;
        p.start();
        grezzo.prodotto(chiavi.at(i));
        grezzi.push_back(p.nsecsElapsed());
    }

    // ------------------------------------------------------------ search
    // By default a word only the last product has, so the search runs over the table.
    if (parola.isEmpty()) parola = QStringLiteral("art. %1").arg(chiavi.back());
    scheda->findChild<QPushButton*>(QStringLiteral("Ricerca"))->click();
    auto* serch = mdi.findChild<Serch*>(QStringLiteral("Serch"));
    if (!serch) esci(QStringLiteral("la ricerca non si è aperta"));
    auto* campi = serch->findChild<QComboBox*>(QStringLiteral("CampoRicerca"));
    campi->setCurrentIndex(campi->findText(QStringLiteral("prodotto")));
    serch->findChild<QLineEdit*>(QStringLiteral("TestoRicerca"))->setText(parola);
    serch->findChild<QRadioButton*>(QStringLiteral("Successivo"))->setChecked(true);
    auto* ok = serch->findChild<QPushButton*>(QStringLiteral("OK"));
    t.restart();
    ok->click();
    const qint64 nsRicerca = t.nsecsElapsed();
    const QString trovato =
        scheda->findChild<QWidget*>(QStringLiteral("Posizione"))->property("text").toString();
    t.restart();
    const qint64 chiaveGrezza = grezzo.prossimo(chiavi.at(passi), motivo(parola).toUtf8());
    const qint64 nsRicercaGrezza = t.nsecsElapsed();
    if (chiaveGrezza < 0) esci(QStringLiteral("nessun prodotto con \"%1\"").arg(parola));

    const Statistica s = statistica(spostamenti);
    const Statistica d = statistica(disegnati);
    const Statistica g = statistica(grezzi);
    std::printf("prodotti: %zu, cartella: %s\n\n", chiavi.size(), qPrintable(cartella));
    std::printf(
        "apertura (prima attivazione fatta): %8.2f ms  grezza %7.2f ms  rapporto %5.2f  "
        "(obiettivo <= 300 ms, <= 2x)\n",
        ms(nsApertura), ms(nsAperturaGrezza), static_cast<double>(nsApertura) / nsAperturaGrezza);
    std::printf("  con il primo disegno:             %8.2f ms\n", ms(nsAperturaDisegnata));
    std::printf(
        "%d spostamenti \">\": mediana %6.3f ms  p95 %6.3f ms  max %6.3f ms  "
        "(obiettivo <= 10 ms)\n",
        passi, s.mediana, s.p95, s.massimo);
    std::printf("  con il ridisegno:     mediana %6.3f ms  p95 %6.3f ms  max %6.3f ms\n", d.mediana,
                d.p95, d.massimo);
    std::printf("  grezzo:               mediana %6.3f ms  p95 %6.3f ms  max %6.3f ms\n", g.mediana,
                g.p95, g.massimo);
    std::printf("  rapporto delle mediane: %5.2f  (obiettivo <= 2x)\n", s.mediana / g.mediana);
    std::printf(
        "ricerca successivo \"%s\": %8.2f ms (posizione %s)  grezza %8.2f ms "
        "(posizione %lld)  rapporto %5.2f\n",
        qPrintable(parola), ms(nsRicerca), qPrintable(trovato), ms(nsRicercaGrezza),
        static_cast<long long>(std::find(chiavi.begin(), chiavi.end(), chiaveGrezza) -
                               chiavi.begin() + 1),
        static_cast<double>(nsRicerca) / nsRicercaGrezza);
    return 0;
}
