/*
 * Fills a folder without archives with an invented shop: brands, suppliers, models in sizes and
 * colours, a year of loads and sales, deadlines and pictures. All random choices come from one
 * generator started with the seed, so adding, removing or moving a draw changes everything after
 * it; the dates hang on today's date. Products go in with no pieces while their arrivals are
 * queued in memory; a walk through the days then turns arrivals and sales into movements and keeps
 * the stock, written back to the products at the end. Each file has its own transaction, and a
 * failure removes both files.
 */
#include "data/Demo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <random>
#include <vector>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/Motore.h"
#include "data/Schema.h"

namespace Demo {

namespace {

struct Rgb {
    int r, g, b;
};

// The literals hold accented letters, as in "Décolleté", and are read as UTF-8 whatever the
// system's encoding.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

QStringList lista(const char* valori) {
    return u(valori).split(QLatin1Char('|'));
}

struct Citta {
    const char* nome;
    const char* provincia;
    const char* cap;
    const char* prefisso;
};

// Towns where clothing and footwear are made.
const Citta kCitta[] = {
    {"Civitanova Marche", "MC", "62012", "0733"},
    {"Fermo", "FM", "63900", "0734"},
    {"Vigevano", "PV", "27029", "0381"},
    {"Montebelluna", "TV", "31044", "0423"},
    {"Carpi", "MO", "41012", "059"},
    {"Prato", "PO", "59100", "0574"},
    {"Biella", "BI", "13900", "015"},
    {"Barletta", "BT", "76121", "0883"},
    {"Casarano", "LE", "73042", "0833"},
    {"Empoli", "FI", "50053", "0571"},
    {"Napoli", "NA", "80133", "081"},
    {"Milano", "MI", "20121", "02"},
    {"Como", "CO", "22100", "031"},
    {"Verona", "VR", "37121", "045"},
    {"Padova", "PD", "35121", "049"},
    {"Bologna", "BO", "40121", "051"},
};

// A kind of goods: misure picks the run of sizes in crea, and the two prices bound the draw in
// whole euros.
struct Tipo {
    const char* categoria;
    const char* descrizioni;  // '|' separated
    enum Misure { Scarpe, Lettere, Numeri, Unica } misure;
    int prezzoMin, prezzoMax;  // euro
};

// A row is drawn with equal chance, so the mix of the shop follows the number of rows: seven of
// the twenty-two are footwear. Adding or moving a row changes the shop that a given seed produces.
const Tipo kTipi[] = {
    {"Sneaker", "Sneaker in pelle|Sneaker in tela|Sneaker running|Sneaker con zeppa", Tipo::Scarpe,
     59, 149},
    {"Scarpa", "Stringata in pelle|Décolleté|Ballerina|Scarpa con tacco|Derby scamosciata",
     Tipo::Scarpe, 69, 189},
    {"Mocassino", "Mocassino in pelle|Mocassino scamosciato|Mocassino con nappine", Tipo::Scarpe,
     79, 169},
    {"Stivale", "Stivale alto in pelle|Stivale da pioggia|Stivale cuissard", Tipo::Scarpe, 99, 249},
    {"Stivaletto", "Tronchetto|Chelsea boot|Anfibio|Polacchino", Tipo::Scarpe, 89, 199},
    {"Sandalo", "Sandalo con listini|Sandalo gioiello|Infradito in cuoio|Sabot", Tipo::Scarpe, 39,
     129},
    {"Ciabatta", "Ciabatta in feltro|Pantofola|Slide in gomma", Tipo::Scarpe, 19, 49},
    {"Maglia", "Maglia girocollo in lana|Cardigan|Dolcevita in cashmere|Maglia a coste",
     Tipo::Lettere, 39, 149},
    {"Felpa", "Felpa con cappuccio|Felpa girocollo|Felpa con zip", Tipo::Lettere, 35, 89},
    {"T-shirt", "T-shirt in cotone|T-shirt stampata|Canotta", Tipo::Lettere, 15, 39},
    {"Camicia", "Camicia in lino|Camicia Oxford|Camicia in popeline|Blusa in seta", Tipo::Lettere,
     39, 119},
    {"Polo", "Polo in piquet|Polo a maniche lunghe", Tipo::Lettere, 29, 79},
    {"Giacca", "Blazer|Giacca in velluto|Giacca di jeans", Tipo::Lettere, 89, 259},
    {"Giubbotto", "Piumino|Giubbotto in pelle|Parka|Bomber", Tipo::Lettere, 99, 329},
    {"Cappotto", "Cappotto in lana|Trench|Montgomery", Tipo::Lettere, 149, 399},
    {"Pantalone", "Jeans slim|Chino in cotone|Pantalone in flanella|Pantalone palazzo",
     Tipo::Numeri, 49, 139},
    {"Gonna", "Gonna a pieghe|Gonna in jeans|Gonna longuette", Tipo::Numeri, 39, 99},
    {"Abito", "Abito in maglia|Abito chemisier|Abito da cerimonia", Tipo::Numeri, 69, 249},
    {"Borsa", "Borsa a tracolla|Shopper in pelle|Zaino|Pochette", Tipo::Unica, 49, 229},
    {"Cintura", "Cintura in cuoio|Cintura intrecciata", Tipo::Unica, 25, 69},
    {"Sciarpa", "Sciarpa in lana|Foulard in seta", Tipo::Unica, 19, 79},
    {"Cappello", "Berretto in lana|Cappello di paglia|Cappellino con visiera", Tipo::Unica, 15, 59},
};

const char* kMarche =
    "Passo Leggero|Linea Sole|Velluto Blu|Filo di Lana|Cuoio Antico|Ponte Vecchio|Aria Marina|"
    "Nodo Stretto|Bottega Nove|Ventiquattro|Riva Alta|Tela e Tacco|Orso Bianco|Selva|"
    "Gomitolo|Corte Nova|Lume|Fiordaliso";

// Thirty surnames for thirty suppliers: crea takes them by position, so the list must not become
// shorter than its loop.
const char* kCognomi =
    "Rossi|Bianchi|Ferrari|Esposito|Romano|Colombo|Ricci|Marino|Greco|Bruno|Gallo|Conti|"
    "De Luca|Mancini|Costa|Giordano|Rizzo|Lombardi|Moretti|Barbieri|Fontana|Santoro|Mariani|"
    "Rinaldi|Caruso|Ferrara|Galli|Martini|Leone|Longo";

// An uncompressed 24-bit picture of the product's colour with a lighter band: small, and
// one every image reader opens.
QByteArray immagine(Rgb colore, int variante) {
    constexpr int lato = 96;
    // BMP rows must fill a multiple of 4 bytes. At 96 pixels no padding is needed; a side such as
    // 97, with 291 bytes a row, would need some that this code does not write.
    const int rigaByte = lato * 3;  // 288, a multiple of 4
    const int dati = rigaByte * lato;
    QByteArray b;
    // Appends the n low bytes of v, lowest first, as BMP wants: le(54, 4) gives 54, 0, 0, 0.
    const auto le = [&b](quint32 v, int n) {
        for (int i = 0; i < n; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // File header, 14 bytes: signature, whole size (54 + 27648 = 27702), a reserved field and the
    // offset of the pixels, which is 14 plus the 40 of the next header.
    b.append("BM");
    le(54 + dati, 4);
    le(0, 4);
    le(54, 4);
    // Picture header, 40 bytes: its own size, width, height, one plane, 24 bits a pixel, no
    // compression, size of the pixels, 2835 pixels per metre (about 72 per inch) both ways, and no
    // palette. The order and width of the fields are fixed by the format.
    le(40, 4);
    le(lato, 4);
    le(lato, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(dati, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    for (int y = 0; y < lato; ++y)
        for (int x = 0; x < lato; ++x) {
            // Diagonal stripes 16 pixels wide, one in three lighter, shifted by variante. With
            // variante 4, the corner x + y = 0 gives 28 / 16 = 1, plain; x + y = 20 gives 48 / 16
            // = 3, light.
            const bool banda = ((x + y + variante * 7) / 16) % 3 == 0;
            const auto canale = [&](int c) {
                // Capped because a byte would wrap: Bianco's 235 + 60 would be 295.
                return static_cast<char>(banda ? std::min(255, c + 60) : c);
            };
            // BMP stores a pixel as blue, green, red.
            b.append(canale(colore.b));
            b.append(canale(colore.g));
            b.append(canale(colore.r));
        }
    return b;
}

// The names must match the colours crea draws letter for letter; an unlisted one gets a neutral
// grey instead of an error.
Rgb rgbColore(const QString& colore) {
    static const QHash<QString, Rgb> colori = {
        {u("Azzurro"), Rgb{120, 180, 230}}, {u("Beige"), Rgb{220, 200, 160}},
        {u("Bianco"), Rgb{235, 235, 235}},  {u("Blu"), Rgb{30, 50, 140}},
        {u("Bordeaux"), Rgb{110, 20, 40}},  {u("Cammello"), Rgb{190, 150, 100}},
        {u("Giallo"), Rgb{230, 200, 40}},   {u("Grigio"), Rgb{128, 128, 128}},
        {u("Marrone"), Rgb{110, 70, 40}},   {u("Nero"), Rgb{25, 25, 25}},
        {u("Panna"), Rgb{245, 235, 210}},   {u("Rosa"), Rgb{240, 170, 190}},
        {u("Rosso"), Rgb{200, 30, 40}},     {u("Verde"), Rgb{40, 130, 70}},
        {u("Viola"), Rgb{120, 60, 150}},    {u("Cuoio"), Rgb{160, 100, 50}},
        {u("Jeans"), Rgb{70, 100, 150}},
    };
    return colori.value(colore, Rgb{150, 150, 150});
}

struct Stagione {
    QString nome;
    int anno;
    QDate arrivo;
    QDate fine;  // after this day its models hardly sell
};

// What the walk through the days needs of a product, kept in memory so that the stock is not read
// back from the file at each sale. stagione is a position in the sorted list of seasons, codice
// the product's key. giacenza starts at zero and changes only with the movements.
struct Articolo {
    qint64 codice = 0;
    int stagione = 0;
    qint64 prezzo = 0;  // ten-thousandths
    qint64 acquisto = 0;
    qint64 giacenza = 0;
    QString descrizione;
    // One reload at the counter is still allowed; cleared once it has been made.
    bool riassortito = false;
};

// Sales periods: the winter sales from the first days of January, the summer ones from the
// first days of July, six weeks each.
bool saldi(const QDate& d) {
    // The first day counts and the forty-third does not: 5 January to 15 February, 4 July to 14
    // August.
    const QDate inverno(d.year(), 1, 5), estate(d.year(), 7, 4);
    return (d >= inverno && d < inverno.addDays(42)) || (d >= estate && d < estate.addDays(42));
}

}  // namespace

Negozio crea(quint64 seme) {
    caricaRisorse();
    const QString cartella = cartellaProgramma();
    QDir().mkpath(cartella);
    const QString archivio = trovaFileProgramma(Archivio());
    const QString foto = trovaFileProgramma(FotoArchivio());
    // Must stay before the try: the handler at the end deletes both paths, and from inside it this
    // refusal would remove the very archives it found.
    for (const QString& p : {archivio, foto})
        if (QFileInfo::exists(p))
            throw Errore(NumeroErrore::FileEsistente,
                         QStringLiteral("Nella cartella %1 c'è già il file %2: il negozio di "
                                        "prova si crea solo in una cartella senza archivi")
                             .arg(cartella, QFileInfo(p).fileName()));
    Negozio n;
    try {
        Schema::CreaFile(Archivio(), archivio, true);
        Schema::CreaFile(FotoArchivio(), foto, false);

        // The standard fixes the numbers of mt19937_64 but not how the distributions use them, so
        // the same seed can give another shop with another standard library.
        std::mt19937_64 caso(seme);
        // Both ends are included: tra(2, 4) can give 2, 3 or 4.
        const auto tra = [&caso](qint64 da, qint64 fino) {
            return std::uniform_int_distribution<qint64>(da, fino)(caso);
        };
        const auto probabile = [&caso](double p) { return std::bernoulli_distribution(p)(caso); };
        // The list must not be empty, or the range would run from 0 to -1.
        const auto uno = [&](const QStringList& l) {
            return l.at(static_cast<int>(tra(0, l.size() - 1)));
        };

        // Opened by path, so they are files even when the program works on a server. The order of
        // these four matters on failure: the transactions go first and roll back, then the
        // connections close, and only then does the handler delete the files, which Windows
        // refuses while they are open.
        Connessione c(archivio);
        Connessione cf(foto);
        Transazione t(c);
        Transazione tf(cf);

        // An UPDATE, so it counts on the company's row being in the new file already; with no row
        // it would change nothing and raise no error.
        c.esegui(QStringLiteral("UPDATE Societa SET Nome = ?, Indirizzo = ?, Citta = ?, CAP = ?, "
                                "Prov = ?, Telefono = ?, PIVA = ?, Aliquota = ?"),
                 {u("Calzature e Moda Esempio Snc"), u("Corso Garibaldi 18"), u("Ascoli Piceno"),
                  u("63100"), u("AP"), u("0736 250418"), u("01234567890"), 22.0});
        const QStringList marche = lista(kMarche);
        for (const QString& m : marche)
            c.esegui(QStringLiteral("INSERT INTO MAR (Marchio) VALUES (?)"), {m});

        // Thirty suppliers.
        const QStringList cognomi = lista(kCognomi);
        const QStringList forme = lista(
            "Calzaturificio|Maglificio|Confezioni|Pelletteria|"
            "Tessitura|Calzificio|Manifattura");
        QList<qint64> fornitori;
        for (int i = 0; i < 30; ++i) {
            const Citta& citta = kCitta[tra(0, std::size(kCitta) - 1)];
            const QString cognome = cognomi.at(i);
            // Form and ending turn at different paces: i = 0 gives "Calzaturificio Rossi Srl", the
            // firm the first deadline names, and i = 8 gives "Maglificio Greco Spa".
            const QString ragione =
                QStringLiteral("%1 %2 %3")
                    .arg(forme.at(i % forme.size()), cognome,
                         i % 3 == 0 ? u("Srl") : (i % 3 == 1 ? u("Snc") : u("Spa")));
            const QString prefisso = u(citta.prefisso);
            // Cognome takes the firm's whole name and Nome a number built like the telephone.
            // IVAFiscale is eleven random digits, Sconto a multiple of 5 from 0 to 30 kept as
            // text.
            QSqlQuery q = c.esegui(
                QStringLiteral("INSERT INTO Incaricati (Cognome, Nome, Indirizzo, Citta, CAP, "
                               "Provincia, Telefono, IVAFiscale, Sconto, Email) VALUES (?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?)"),
                {ragione, QStringLiteral("%1 %2").arg(prefisso).arg(tra(200000, 999999)),
                 QStringLiteral("Via %1 %2")
                     .arg(uno(lista("dell'Industria|Roma|Garibaldi|Mazzini|dei Calzaturieri|"
                                    "Cavour|Verdi|delle Fornaci")))
                     .arg(tra(1, 120)),
                 u(citta.nome), u(citta.cap), u(citta.provincia),
                 QStringLiteral("%1 %2").arg(prefisso).arg(tra(200000, 999999)),
                 QStringLiteral("%1").arg(tra(10000000000LL, 99999999999LL)),
                 QString::number(tra(0, 6) * 5),
                 QStringLiteral("ordini@%1.it").arg(cognome.toLower().remove(QLatin1Char(' ')))});
            // The key the table gave is kept, because the products refer to their supplier by it.
            fornitori << q.lastInsertId().toLongLong();
        }
        n.fornitori = fornitori.size();

        // Seasons whose goods are in the shop during the last year: the one on sale a year
        // ago, arrived before, and those that arrive within the year.
        const QDate oggi = Orologio::oggi();
        // With today included this makes 365 days.
        const QDate inizio = oggi.addDays(-364);
        QList<Stagione> stagioni;
        // Two years back is needed early in the year: on 15 January 2026 the period opens on 16
        // January 2025, when the autumn of 2024 is still on sale until 28 February.
        for (int anno = oggi.year() - 2; anno <= oggi.year(); ++anno) {
            stagioni << Stagione{u("Primavera/Estate"), anno, QDate(anno, 2, 20),
                                 QDate(anno, 8, 31)};
            stagioni << Stagione{u("Autunno/Inverno"), anno, QDate(anno, 8, 25),
                                 QDate(anno + 1, 2, 28)};
        }
        // Drops what has not arrived yet or ended before the period. On 10 May 2026 three are
        // left: spring 2025, autumn 2025 and spring 2026.
        stagioni.erase(
            std::remove_if(stagioni.begin(), stagioni.end(),
                           [&](const Stagione& s) { return s.arrivo > oggi || s.fine < inizio; }),
            stagioni.end());
        // The order must be final before the products are made, since they remember their season
        // by position.
        std::sort(stagioni.begin(), stagioni.end(),
                  [](const Stagione& a, const Stagione& b) { return a.arrivo < b.arrivo; });

        const QStringList colori = lista(
            "Nero|Blu|Marrone|Bianco|Grigio|Beige|Rosso|Verde|"
            "Cuoio|Bordeaux|Azzurro|Panna|Rosa|Cammello|Jeans");
        // Repeated entries weigh the draw: Donna and Uomo come out two times in seven each, the
        // others once.
        const QStringList destinazioni = lista("Donna|Uomo|Donna|Uomo|Bambino|Bambina|Unisex");
        std::vector<Articolo> articoli;
        // A delivery waiting for its day. articolo is a position in articoli and not a pointer,
        // which the growing vector would leave dangling.
        struct Arrivo {
            QDate giorno;
            qint64 articolo;
            qint64 pezzi;
            qint64 acquisto;
        };
        std::vector<Arrivo> arrivi;
        QList<QPair<qint64, QByteArray>> fotografie;

        // A few hundred models, each in a run of sizes and one to three colours.
        const int modelliPerStagione =
            static_cast<int>(300 / std::max<qsizetype>(1, stagioni.size()));
        // The same number of models for each season: 100 with three seasons left. The max above
        // only keeps the division from zero.
        for (int si = 0; si < stagioni.size(); ++si) {
            const Stagione& st = stagioni.at(si);
            for (int m = 0; m < modelliPerStagione; ++m) {
                const Tipo& tipo = kTipi[tra(0, std::size(kTipi) - 1)];
                const QString descrizione = uno(lista(tipo.descrizioni));
                QString destinazione = uno(destinazioni);
                QStringList taglie;
                switch (tipo.misure) {
                    case Tipo::Scarpe: {
                        // Women's sizes are the starting point and the tests below replace them:
                        // 40 to 45 for Uomo, 27 to 34 for children, 37 to 44 for Unisex.
                        int da = 36, a = 41;
                        if (destinazione == u("Uomo")) da = 40, a = 45;
                        if (destinazione == u("Bambino") || destinazione == u("Bambina"))
                            da = 27, a = 34;
                        if (destinazione == u("Unisex")) da = 37, a = 44;
                        for (int s = da; s <= a; ++s) taglie << QString::number(s);
                        break;
                    }
                    case Tipo::Lettere:
                        taglie = destinazione == u("Donna") ? lista("XS|S|M|L|XL")
                                                            : lista("S|M|L|XL|XXL");
                        break;
                    case Tipo::Numeri:
                        if (destinazione == u("Uomo"))
                            taglie = lista("44|46|48|50|52|54");
                        else
                            taglie = lista("38|40|42|44|46|48");
                        break;
                    case Tipo::Unica:
                        taglie = QStringList{u("Unica")};
                        break;
                }
                const int nColori = static_cast<int>(tra(1, tipo.misure == Tipo::Unica ? 3 : 2));
                QStringList coloriModello;
                // Draws again on a repeated colour; it ends because at most three are wanted out
                // of fifteen.
                while (coloriModello.size() < nColori) {
                    const QString col = uno(colori);
                    if (!coloriModello.contains(col)) coloriModello << col;
                }
                const QString marca = uno(marche);
                const qint64 fornitore =
                    fornitori.at(static_cast<int>(tra(0, fornitori.size() - 1)));
                // Prices end in ,00 or ,90 as shops mark them.
                const qint64 prezzo =
                    (tra(tipo.prezzoMin, tipo.prezzoMax) * 100 - (probabile(0.5) ? 10 : 0)) * 100;
                // The cost is 40 to 52 per cent of the price, and the last / 100 * 100 cuts it to
                // whole cents: 79,90 is 799000, 45 per cent is 359550, stored as 359500, or 35,95.
                const qint64 acquisto = prezzo * tra(40, 52) / 100 / 100 * 100;
                // Two letters of the category, a number and the year, as in "SN412/25".
                const QString articoloFornitore = QStringLiteral("%1%2/%3")
                                                      .arg(u(tipo.categoria).left(2).toUpper())
                                                      .arg(tra(100, 999))
                                                      .arg(st.anno % 100, 2, 10, QLatin1Char('0'));
                // Goods reach the shop within twenty days of the season's start; those that would
                // have come before the period are all loaded on its first day.
                const QDate arrivo = std::max(st.arrivo.addDays(tra(0, 20)), inizio);
                ++n.modelli;
                bool primo = true;
                for (const QString& colore : std::as_const(coloriModello)) {
                    for (const QString& taglia : std::as_const(taglie)) {
                        // More pieces of the middle sizes.
                        const int centro = static_cast<int>(taglie.size() / 2);
                        // Steps from the middle of the run: for sizes 36 to 41 the middle is 39,
                        // which gets 2 to 5 pieces, while 36, three steps away, gets 1 or 2.
                        const int distanza =
                            std::abs(static_cast<int>(taglie.indexOf(taglia)) - centro);
                        const qint64 pezzi = std::max<qint64>(1, tra(2, 5) - distanza);
                        const QString nomeProdotto =
                            QStringLiteral("%1 %2").arg(descrizione, marca).left(100);
                        // pezzi goes in as 0 and is set at the end from the stock the movements
                        // leave. The size is stored in numerodimarticolo, and a product without a
                        // note gets NULL.
                        QSqlQuery q = c.esegui(
                            QStringLiteral(
                                "INSERT INTO Prodotti (categoria, prodotto, destinazione, "
                                "marca, colore, stagione, annomagazzino, fornitore, "
                                "numerodimarticolo, pezzi, prezzo, prezzoacquisto, "
                                "codiceprodfornitore, note) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, 0, ?, ?, ?, ?)"),
                            {u(tipo.categoria), nomeProdotto, destinazione, marca, colore, st.nome,
                             QString::number(st.anno), fornitore, taglia, prezzo, acquisto,
                             articoloFornitore,
                             probabile(0.05) ? QVariant(u("Vetrina.\nRiassortimento possibile "
                                                          "entro due settimane."))
                                             : QVariant()});
                        Articolo a;
                        a.codice = q.lastInsertId().toLongLong();
                        a.stagione = si;
                        a.prezzo = prezzo;
                        a.acquisto = acquisto;
                        a.descrizione = nomeProdotto;
                        a.riassortito = probabile(0.12);
                        // The position is taken before the product is appended just below, so it
                        // is the one the product will have; swapping the two would shift the
                        // deliveries by one.
                        arrivi.push_back(
                            {arrivo, static_cast<qint64>(articoli.size()), pezzi, acquisto});
                        articoli.push_back(a);
                        // One model in four gets a picture, and only on the first size of its
                        // first colour.
                        if (primo && n.modelli % 4 == 0)
                            fotografie << qMakePair(
                                a.codice, immagine(rgbColore(colore), static_cast<int>(n.modelli)));
                        primo = false;
                    }
                }
            }
        }
        n.prodotti = static_cast<qint64>(articoli.size());
        // Sorted for the day loop, which only moves forward through the list; stable, so
        // deliveries of the same day keep the order in which they were made.
        std::stable_sort(arrivi.begin(), arrivi.end(),
                         [](const Arrivo& a, const Arrivo& b) { return a.giorno < b.giorno; });

        // Every piece moves with its cost, as the counter and the card record it.
        const QString inserisci = QStringLiteral(
            "INSERT INTO Operazioni (Data, Tipo, Importo, Codice, Modello, Costo) VALUES (?, ?, ?, "
            "?, ?, ?)");
        // Records one piece. The text of the statement stays the same, so the connection prepares
        // it once for thousands of rows. Costo is the purchase cost also on a sale, where Importo
        // is what the customer paid.
        const auto movimento = [&](const QDate& g, bool carico, qint64 importo, const Articolo& a) {
            Motore::Passo p(c, inserisci,
                            {g.toString(Qt::ISODate), carico ? u("Carico") : u("Scarico"), importo,
                             a.codice, a.descrizione, a.acquisto});
            p.avanti();
            ++n.movimenti;
        };

        // Day by day, so that the counter follows the date: the goods that arrive, then the
        // sales. Closed on Sundays, on Christmas, Boxing Day and New Year's Day.
        size_t prossimoArrivo = 0;
        for (QDate g = inizio; g <= oggi; g = g.addDays(1)) {
            const bool chiuso = g.dayOfWeek() == 7 ||
                                (g.month() == 12 && (g.day() == 25 || g.day() == 26)) ||
                                (g.month() == 1 && g.day() == 1);
            // Goods delivered on a closed day are recorded on the next open one.
            if (chiuso) continue;
            // "On or before" is what picks up the deliveries of closed days. One with no open day
            // left up to today is not loaded, and its product stays at zero.
            while (prossimoArrivo < arrivi.size() && arrivi[prossimoArrivo].giorno <= g) {
                const Arrivo& ar = arrivi[prossimoArrivo++];
                Articolo& a = articoli[static_cast<size_t>(ar.articolo)];
                for (qint64 i = 0; i < ar.pezzi; ++i) movimento(g, true, ar.acquisto, a);
                a.giacenza += ar.pezzi;
            }
            // The average number of sales in a day, with factors that multiply: an ordinary
            // Saturday has 9 * 2.3 = 20.7, one during the sales 35.19.
            double ritmo = 9;
            if (g.dayOfWeek() == 6) ritmo *= 2.3;
            if (g.dayOfWeek() == 1) ritmo *= 0.6;
            if (saldi(g)) ritmo *= 1.7;
            if (g.month() == 12 && g.day() >= 8) ritmo *= 1.6;
            if (g.month() == 8 && g.day() >= 8 && g.day() <= 24) ritmo *= 0.3;
            // The count varies around that average and can be zero.
            const qint64 vendite = std::poisson_distribution<int>(ritmo)(caso);
            // What is on the shelves today: the goods of the seasons arrived and not over.
            std::vector<size_t> banco;
            // Positions of what can be sold today. Goods past their season still have a 3 per cent
            // chance a day, so leftovers trickle out; that draw is made only for them.
            for (size_t i = 0; i < articoli.size(); ++i) {
                const Articolo& a = articoli[i];
                const Stagione& st = stagioni.at(a.stagione);
                if (a.giacenza > 0 && st.arrivo <= g && (g <= st.fine || probabile(0.03)))
                    banco.push_back(i);
            }
            for (qint64 v = 0; v < vendite && !banco.empty(); ++v) {
                const size_t k = static_cast<size_t>(tra(0, static_cast<qint64>(banco.size()) - 1));
                Articolo& a = articoli[banco[k]];
                // The list is not rebuilt during the day, so a product sold out since the morning
                // can come up again; the draw is then lost and the day has one sale fewer.
                if (a.giacenza <= 0) continue;
                qint64 importo = a.prezzo;
                if (saldi(g)) {
                    // 30 to 50 per cent off, to the half euro.
                    importo = a.prezzo * (100 - tra(3, 5) * 10) / 100;
                    // 5000 is half a euro: 79,90 less 30 per cent is 559300, cut to 555000, or
                    // 55,50.
                    importo -= importo % 5000;
                } else if (probabile(0.1)) {
                    importo -= tra(1, 5) * 10000;  // an allowance at the counter
                }
                movimento(g, false, std::max<qint64>(importo, 0), a);
                --a.giacenza;
                // A good seller is loaded again at the counter (no amount, as there).
                if (a.giacenza == 0 && a.riassortito &&
                    g < stagioni.at(a.stagione).fine.addDays(-30)) {
                    // Two to four pieces, one movement each. The product is still among today's
                    // goods and can be sold again at once; with the flag cleared it is not
                    // reloaded a second time.
                    const qint64 nuovi = tra(2, 4);
                    for (qint64 i = 0; i < nuovi; ++i) movimento(g, true, 0, a);
                    a.giacenza += nuovi;
                    a.riassortito = false;
                }
            }
        }
        // Brings the products into line with the movements: giacenza is the pieces loaded less the
        // pieces sold.
        for (const Articolo& a : articoli)
            c.esegui(QStringLiteral("UPDATE Prodotti SET pezzi = ? WHERE codice = ?"),
                     {a.giacenza, a.codice});

        // Deadlines in the next days, so that the reminder has something to say.
        c.esegui(QStringLiteral("INSERT INTO Scadenze (Data, Descrizione) VALUES (?, ?)"),
                 {oggi.addDays(1).toString(Qt::ISODate),
                  u("Pagamento fattura %1").arg(u("Calzaturificio Rossi Srl"))});
        c.esegui(QStringLiteral("INSERT INTO Scadenze (Data, Descrizione) VALUES (?, ?)"),
                 {oggi.addDays(2).toString(Qt::ISODate), u("Versamento IVA")});
        c.esegui(QStringLiteral("INSERT INTO Scadenze (Data, Descrizione) VALUES (?, ?)"),
                 {oggi.addDays(20).toString(Qt::ISODate), u("Ordine campionario nuova stagione")});

        // The pictures live in the other file and are tied to the product only by using its key as
        // ID.
        for (const auto& [codice, bytes] : std::as_const(fotografie))
            cf.esegui(QStringLiteral("INSERT INTO Foto (ID, foto) VALUES (?, ?)"), {codice, bytes});
        n.foto = fotografie.size();

        // Two files, two commits: should the second fail, the handler still removes both, so
        // pictures are not left without their products.
        tf.conferma();
        t.conferma();
        // The main window gives the logo only to a folder without archives, which this
        // one no longer is.
        copiaLogoFornito();
    } catch (...) {
        // The files were made here: nothing half-filled is left behind.
        QFile::remove(archivio);
        QFile::remove(foto);
        throw;
    }
    return n;
}

}  // namespace Demo
