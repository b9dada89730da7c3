/*
 * Finds, opens and deletes photos by product code, always passed as a bound value.
 */
#include "data/Foto.h"

#include "data/Connessione.h"
#include "data/Motore.h"
#include "data/RecordSet.h"

QByteArray fotoDelProdotto(const Connessione& foto, qint64 codice) {
    // Should several records share the ID, the lowest rowid is read, while the deletion below
    // removes them all.
    Motore::Passo q(foto,
                    QStringLiteral("SELECT foto FROM Foto WHERE ID = ? ORDER BY rowid LIMIT 1"),
                    {codice});
    return q.avanti() ? q.valore(0).toByteArray() : QByteArray();
}

void apriFotoDelProdotto(RecordSet& foto, qint64 codice) {
    foto.apri(QStringLiteral("Foto"), QStringLiteral("ID = ?"), {}, {codice});
}

void eliminaFotoDelProdotto(const Connessione& foto, qint64 codice) {
    Motore::Passo q(foto, QStringLiteral("DELETE FROM Foto WHERE ID = ?"), {codice});
    q.avanti();
}
