#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTextStream>

#include "core/Applicazione.h"
#include "data/Connessione.h"

int Tabella::indice(const QString& campo) const {
    for (int i = 0; i < campi.size(); ++i)
        if (campi.at(i).nome.compare(campo, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList Tabella::nomi() const {
    QStringList n;
    for (const Campo& c : campi) n << c.nome;
    return n;
}

namespace Schema {

namespace {

Campo c(const char* nome, TipoCampo tipo = TipoCampo::Testo) {
    return Campo{QString::fromLatin1(nome), tipo};
}

QString tipoSql(const Campo& campo) {
    switch (campo.tipo) {
        case TipoCampo::Contatore:
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case TipoCampo::Intero:
            return QStringLiteral("INTEGER");
        case TipoCampo::Reale:
            return QStringLiteral("REAL");
        case TipoCampo::Testo:
            return QStringLiteral("TEXT");
        case TipoCampo::Memo:
            return QStringLiteral("TEXT");
        case TipoCampo::Denaro:
            return QStringLiteral("INTEGER");
        case TipoCampo::Data:
            return QStringLiteral("TEXT");
        case TipoCampo::Binario:
            return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

}  // namespace

const QList<Tabella>& tabelle() {
    using T = TipoCampo;
    static const QList<Tabella> tutte = {
        {QStringLiteral("Prodotti"),
         Archivio(),
         {c("codice", T::Contatore), c("categoria"), c("prodotto"), c("destinazione"), c("marca"),
          c("colore"), c("stagione"), c("annomagazzino"), c("fornitore", T::Intero),
          c("numerodimarticolo"), c("pezzi", T::Intero), c("prezzo", T::Denaro),
          c("prezzoacquisto", T::Denaro), c("codiceprodfornitore"), c("note", T::Memo)}},
        {QStringLiteral("Operazioni"),
         Archivio(),
         {c("ID", T::Contatore), c("Data", T::Data), c("Tipo"), c("Importo", T::Denaro),
          c("Codice", T::Intero), c("Modello")}},
        {QStringLiteral("Incaricati"),
         Archivio(),
         {c("Cognome"), c("Nome"), c("CodiceIncaricato", T::Contatore), c("Indirizzo"), c("Citta"),
          c("CAP"), c("Provincia"), c("Telefono"), c("IVAFiscale"), c("Sconto"), c("Email"),
          c("Note", T::Memo)}},
        {QStringLiteral("Societa"),
         Archivio(),
         {c("Nome"), c("Indirizzo"), c("Citta"), c("CAP"), c("Prov"), c("Telefono"), c("Fax"),
          c("Cellulare"), c("PIVA"), c("CCP"), c("Aliquota", T::Reale),
          c("UltimaFattura", T::Intero), c("Agente", T::Reale), c("Cliente", T::Reale),
          c("Stampante"), c("Internet")}},
        {QStringLiteral("CAT"), Archivio(), {c("Categoria")}},
        {QStringLiteral("DES"), Archivio(), {c("Destinazione")}},
        {QStringLiteral("MAR"), Archivio(), {c("Marchio")}},
        {QStringLiteral("COL"), Archivio(), {c("Colore")}},
        {QStringLiteral("TAG"), Archivio(), {c("Taglia")}},
        {QStringLiteral("Stagione"), Archivio(), {c("Stagione")}},
        {QStringLiteral("Scadenze"), Archivio(), {c("Data", T::Data), c("Descrizione")}},
        {QStringLiteral("NEGOZI"),
         Archivio(),
         {c("CodiceNegozio", T::Contatore), c("Nome"), c("Indirizzo"), c("Citta"), c("Telefono")}},
        {QStringLiteral("Comuni"), Archivio(), {c("COMU_DESCR"), c("COMU_PROV"), c("COMU_COD")}},
        {QStringLiteral("Foto"), FotoArchivio(), {c("ID", T::Intero), c("foto", T::Binario)}},
    };
    return tutte;
}

const Tabella* tabella(const QString& nome) {
    for (const Tabella& t : tabelle())
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QStringList istruzioniCreazione(const QString& file) {
    QStringList sql;
    for (const Tabella& t : tabelle()) {
        if (t.file != file) continue;
        QStringList colonne;
        for (const Campo& campo : t.campi) {
            QString col = QLatin1Char('"') + campo.nome + QStringLiteral("\" ") + tipoSql(campo);
            // Counts and amounts start at 0 rather than empty, so that sums and the stock's
            // +1/-1 never meet an empty value.
            if (campo.nome == QStringLiteral("pezzi") || campo.nome == QStringLiteral("Importo"))
                col += QStringLiteral(" NOT NULL DEFAULT 0");
            colonne << col;
        }
        sql << QStringLiteral("CREATE TABLE \"%1\" (%2)")
                   .arg(t.nome, colonne.join(QStringLiteral(", ")));
    }
    if (file == Archivio()) {
        sql << QStringLiteral("CREATE INDEX COMUNI2L ON Comuni (COMU_DESCR)")
            << QStringLiteral("CREATE INDEX OperazioniCodiceTipo ON Operazioni (Codice, Tipo)")
            << QStringLiteral("CREATE INDEX OperazioniTipoData ON Operazioni (Tipo, Data)")
            << QStringLiteral("CREATE INDEX OperazioniData ON Operazioni (Data)")
            << QStringLiteral(
                   "CREATE INDEX ProdottiCodiceFornitore ON Prodotti (codiceprodfornitore)")
            << QStringLiteral(
                   "CREATE INDEX ProdottiFornitoreAnno ON Prodotti (fornitore, annomagazzino)")
            << QStringLiteral("CREATE INDEX IncaricatiCognome ON Incaricati (Cognome)");
    } else {
        sql << QStringLiteral("CREATE INDEX FotoID ON Foto (ID)");
    }
    sql << QStringLiteral("PRAGMA user_version = %1").arg(kVersione);
    return sql;
}

namespace {

void inserisciLista(const Connessione& c, const QString& tabella, const QStringList& valori) {
    const QString sql = QStringLiteral("INSERT INTO \"%1\" VALUES (?)").arg(tabella);
    for (const QString& v : valori) c.esegui(sql, {v});
}

QStringList lista(const char* valori) {
    return QString::fromUtf8(valori).split(QLatin1Char('|'));
}

void contenutoIniziale(const Connessione& c) {
    inserisciLista(c, QStringLiteral("CAT"),
                   lista("Abito|Borsa|Camicia|Cappello|Cappotto|Cintura|Felpa|Giacca|Giubbotto|"
                         "Gonna|Intimo|Maglia|Pantalone|Polo|Sciarpa|T-shirt|Scarpa|Sandalo|"
                         "Stivale|Stivaletto|Mocassino|Sneaker|Ciabatta|Accessorio"));
    inserisciLista(c, QStringLiteral("DES"), lista("Uomo|Donna|Bambino|Bambina|Neonato|Unisex"));
    inserisciLista(c, QStringLiteral("MAR"), lista("Senza marca"));
    inserisciLista(c, QStringLiteral("COL"),
                   lista("Azzurro|Beige|Bianco|Blu|Bordeaux|Cammello|Fantasia|Giallo|Grigio|"
                         "Marrone|Nero|Oro|Panna|Rosa|Rosso|Verde|Viola|Argento|Arancione|"
                         "Cuoio|Jeans|Multicolore"));
    QStringList taglie = lista("XXS|XS|S|M|L|XL|XXL|3XL|Unica|38|40|42|44|46|48|50|52|54|56");
    for (int n = 18; n <= 47; ++n) {
        const QString num = QString::number(n);
        if (!taglie.contains(num)) taglie << num;
    }
    inserisciLista(c, QStringLiteral("TAG"), taglie);
    inserisciLista(c, QStringLiteral("Stagione"),
                   lista("Primavera/Estate|Autunno/Inverno|Tutto l'anno"));
    c.esegui(QStringLiteral("INSERT INTO Societa (Nome) VALUES (NULL)"));

    QFile csv(QStringLiteral(":/comuni.csv"));
    if (!csv.open(QIODevice::ReadOnly))
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Elenco dei comuni mancante nel programma"));
    QTextStream in(&csv);
    in.setEncoding(QStringConverter::Utf8);
    in.readLine();  // header
    QSqlQuery q(c.db());
    q.prepare(
        QStringLiteral("INSERT INTO Comuni (COMU_DESCR, COMU_PROV, COMU_COD) VALUES (?, ?, ?)"));
    while (!in.atEnd()) {
        const QStringList campi = in.readLine().split(QLatin1Char(';'));
        if (campi.size() < 3) continue;
        q.bindValue(0, campi.at(0).trimmed());
        q.bindValue(1, campi.at(1).trimmed());
        q.bindValue(2, campi.at(2).trimmed());
        if (!q.exec()) throw erroreMotore(q.lastError());
    }
}

}  // namespace

void CreaFile(const QString& file, const QString& percorso, bool iniziale) {
    if (QFileInfo::exists(percorso))
        throw Errore(NumeroErrore::FileEsistente,
                     QStringLiteral("Il file '%1' esiste già").arg(QFileInfo(percorso).fileName()));
    const QString provvisorio = percorso + QStringLiteral(".nuovo.tmp");
    QFile::remove(provvisorio);
    {
        QFile vuoto(provvisorio);
        if (!vuoto.open(QIODevice::WriteOnly))
            throw Errore(NumeroErrore::AutorizzazioneNegata,
                         QStringLiteral("Impossibile creare il file '%1'").arg(provvisorio));
    }
    try {
        Connessione c(provvisorio);
        Transazione t(c);
        for (const QString& sql : istruzioniCreazione(file)) c.esegui(sql);
        if (iniziale) contenutoIniziale(c);
        t.conferma();
    } catch (...) {
        QFile::remove(provvisorio);
        throw;
    }
    if (!QFile::rename(provvisorio, percorso)) {
        QFile::remove(provvisorio);
        throw Errore(NumeroErrore::AccessoPercorso,
                     QStringLiteral("Impossibile creare il file '%1'").arg(percorso));
    }
}

void CreaArchivi() {
    caricaRisorse();
    QDir().mkpath(cartellaProgramma());
    const QString archivio = fileProgramma(Archivio());
    if (!QFileInfo::exists(archivio)) {
        if (QFileInfo::exists(fileProgramma(QStringLiteral("ARCHIVIO.VID"))))
            throw Errore(NumeroErrore::FileNonTrovato,
                         QStringLiteral("Manca il file Archivio.mdb ma è presente ARCHIVIO.VID, "
                                        "copia compattata dell'archivio. Rinominare ARCHIVIO.VID "
                                        "in Archivio.mdb prima di riavviare il programma"));
        CreaFile(Archivio(), archivio, true);
    }
    const QString foto = fileProgramma(FotoArchivio());
    if (!QFileInfo::exists(foto)) {
        if (QFileInfo::exists(fileProgramma(QStringLiteral("FOTO.VID"))))
            throw Errore(NumeroErrore::FileNonTrovato,
                         QStringLiteral("Manca il file Foto.mdb ma è presente FOTO.VID, copia "
                                        "compattata delle foto. Rinominare FOTO.VID in Foto.mdb "
                                        "prima di riavviare il programma"));
        CreaFile(FotoArchivio(), foto, false);
    }
}

}  // namespace Schema
