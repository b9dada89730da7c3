/*
 * Places the cells of the label sheet on the page in centimetres, finds those that stick out of an
 * area and words the result as an Italian warning. areaStampabile and foglioA4 give such an area.
 * etichetteFuori asks postoEtichetta for the rectangle of one cell after another, compares it with
 * the area and fills an EtichetteFuori, which avvisoStampa and avvisoOpzioni turn into text
 * through dove and numeri. No state is kept between calls; cells count from 0 in the geometry and
 * from 1 in EtichetteFuori and the texts.
 */
#include "labels/PaginaEtichette.h"

#include <QPageLayout>
#include <QPrinter>
#include <QStringList>
#include <algorithm>

#include "labels/DisegnoEtichetta.h"
#include "labels/FoglioEtichette.h"
#include "labels/ImpostazioniEtichette.h"

namespace {

// The label boxes come in pixels of 96 to the inch, so 96 of them make 2.54 cm.
constexpr double kCmPerPixel = 2.54 / 96;
// Rounding in the measures is no reason for a warning.
constexpr double kTolleranza = 1e-6;

// "4", "3, 4", "1-11": runs of three or more written as their ends.
QString numeri(QList<int> n) {
    // Runs are found by comparing neighbours, so the list must ascend; it is a copy, and the
    // caller's stays as it was.
    std::sort(n.begin(), n.end());
    QStringList parti;
    for (qsizetype i = 0; i < n.size();) {
        qsizetype fine = i;
        while (fine + 1 < n.size() && n[fine + 1] == n[fine] + 1) ++fine;
        // Two in a row stay apart: 3, 4, 5, 9 gives "3-5, 9", while 3, 4 gives "3, 4", the second
        // number being taken up again on the next turn.
        if (fine - i >= 2) {
            parti << QStringLiteral("%1-%2").arg(n[i]).arg(n[fine]);
            i = fine + 1;
        } else {
            parti << QString::number(n[i]);
            ++i;
        }
    }
    return parti.join(QStringLiteral(", "));
}

// "colonna 4 e riga 11", with the article when asked ("della colonna 4 e delle righe 10, 11").
QString dove(const EtichetteFuori& f, bool articolo) {
    QStringList parti;
    if (!f.colonne.isEmpty())
        parti << (articolo ? (f.colonne.size() == 1 ? QStringLiteral("della ")
                                                    : QStringLiteral("delle "))
                           : QString()) +
                     (f.colonne.size() == 1 ? QStringLiteral("colonna ")
                                            : QStringLiteral("colonne ")) +
                     numeri(f.colonne);
    if (!f.righe.isEmpty())
        parti << (articolo
                      ? (f.righe.size() == 1 ? QStringLiteral("della ") : QStringLiteral("delle "))
                      : QString()) +
                     (f.righe.size() == 1 ? QStringLiteral("riga ") : QStringLiteral("righe ")) +
                     numeri(f.righe);
    return parti.join(QStringLiteral(" e "));
}

}  // namespace

QRectF areaStampabile(const QPrinter& stampante) {
    // A copy, so the change of unit does not reach the printer.
    QPageLayout l = stampante.pageLayout();
    l.setUnits(QPageLayout::Millimeter);
    const QRectF carta = l.fullRect();
    const QMarginsF minimi = l.minimumMargins();
    const QRectF area = carta.marginsRemoved(minimi);
    return QRectF(area.x() / 10, area.y() / 10, area.width() / 10, area.height() / 10);
}

QRectF foglioA4() {
    return QRectF(0, 0, 21.0, 29.7);
}

QRectF postoEtichetta(const ImpostazioniEtichette& imp, int colonna, int riga, int risoluzione) {
    QRectF ingombro = ingombroEtichetta(imp.incremento, kAltezzaStampa, risoluzione);
    // Without a resolution the box is the union of those at four resolutions, so a label that fits
    // here fits at each of them.
    if (risoluzione <= 0) {
        ingombro = {};
        for (const int r : {203, 300, 600, 1200})
            ingombro |= ingombroEtichetta(imp.incremento, kAltezzaStampa, r);
    }
    // The margins are held in millimetres and the pitch in centimetres: margineSinistro 5 and
    // larghezza 5 put column 2 at 0.5 + 10 = 10.5 cm, before the box's own offset.
    return QRectF(imp.margineSinistro / 10 + colonna * imp.larghezza + ingombro.x() * kCmPerPixel,
                  imp.margineSuperiore / 10 + riga * imp.altezza + ingombro.y() * kCmPerPixel,
                  ingombro.width() * kCmPerPixel, ingombro.height() * kCmPerPixel);
}

EtichetteFuori etichetteFuori(const ImpostazioniEtichette& imp, const QRectF& area, int risoluzione,
                              const QList<QPoint>& celle) {
    QList<QPoint> tutte = celle;
    if (tutte.isEmpty())
        for (int r = 0; r < FoglioEtichette::kRighe; ++r)
            for (int c = 0; c < FoglioEtichette::kColonne; ++c) tutte << QPoint(c, r);
    EtichetteFuori f;
    for (const QPoint& cella : std::as_const(tutte)) {
        const QRectF e = postoEtichetta(imp, cella.x(), cella.y(), risoluzione);
        // Sides and top or bottom are tested apart: cell (3, 10) out both ways counts once in
        // quante yet gives column 4 and row 11.
        const bool fianco =
            e.left() < area.left() - kTolleranza || e.right() > area.right() + kTolleranza;
        const bool altezza =
            e.top() < area.top() - kTolleranza || e.bottom() > area.bottom() + kTolleranza;
        if (!fianco && !altezza) continue;
        ++f.quante;
        if (fianco && !f.colonne.contains(cella.x() + 1)) f.colonne << cella.x() + 1;
        if (altezza && !f.righe.contains(cella.y() + 1)) f.righe << cella.y() + 1;
    }
    std::sort(f.colonne.begin(), f.colonne.end());
    std::sort(f.righe.begin(), f.righe.end());
    return f;
}

// Expects at least one label out; with quante 0 it would announce 0 labels and empty brackets.
QString avvisoStampa(const EtichetteFuori& f) {
    const QString quante =
        f.quante == 1 ? QStringLiteral(
                            "1 etichetta del foglio (%1) esce dall'area stampabile della "
                            "pagina e non verrà stampata per intero.")
                            .arg(dove(f, false))
                      : QStringLiteral(
                            "%1 etichette del foglio (%2) escono dall'area stampabile della "
                            "pagina e non verranno stampate per intero.")
                            .arg(f.quante)
                            .arg(dove(f, false));
    return QStringLiteral("Attenzione: ") + quante +
           QStringLiteral(
               "\nControllare i margini e le misure in OPZIONI.\n"
               "Stampare ugualmente?");
}

QString avvisoOpzioni(const EtichetteFuori& f) {
    return QStringLiteral(
               "Attenzione: con questi valori le etichette %1 escono dal foglio A4 e "
               "in stampa verrebbero tagliate.")
        .arg(dove(f, true));
}
