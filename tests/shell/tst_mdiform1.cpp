/*
 * Exercises the main frame with Qt Test: start-up, the painted background, command dispatch, the
 * layout of the command bar, enabling and disabling, the password switch of the command line,
 * exit, and the refusal of a second instance. Most tests build their own MDIForm1 and call avvia()
 * when they depend on what start-up does. Creating the archives with Schema::CreaArchivi() before
 * avvia() makes it a later start, and leaving them out makes it a first one. Dialogs are answered
 * from a script kept by the fixture, so an answer has to be queued before the action that asks.
 * Commands are reached by identifier, through the QAction from comando() or directly through
 * Esegui().
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "labels/Etichette.h"
#include "shell/Avvio.h"
#include "shell/MDIForm1.h"
#include "support/Controlli.h"
#include "support/Fixture.h"
#include "support/SenzaSplash.h"
#include "tools/Scadenze.h"
#include "widgets/BarraACapo.h"

namespace {
// QVERIFY returns from the function it stands in, so a failed open is recorded as a failure but
// the calling test carries on. The file is flushed and closed when f goes out of scope, before the
// caller starts the frame.
void tocca(const QString& nome) {
    QFile f(Fixture::cartella() + QLatin1Char('/') + nome);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}
bool esiste(const QString& nome) {
    return QFile::exists(Fixture::cartella() + QLatin1Char('/') + nome);
}
// The frame's area as the user sees it, window shown.
QImage dipinta(MDIForm1& w) {
    // The null image returned on a timeout tells the caller that the window was not exposed.
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return {};
    // QImage comparison also looks at the pixel format, so the grab is converted to the same RGB32
    // that the expected image in sfondo() uses.
    return w.area()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
}  // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in _data,
// which supply the rows for the slot of the same name. The SenzaSplash member is built with the
// test object, so it is in place before the first frame and lasts for the whole run.
class TestMDIForm1 : public QObject {
    Q_OBJECT
    SenzaSplash senzaSplash_;
private slots:
    // Runs before every test and again before every data row, so rows do not inherit files or
    // settings from each other.
    void init() { Fixture::azzera(); }
    // Runs after every row, also when the test body has returned early on a failed check.
    void cleanup() { VERIFICA_DIALOGHI(); }

    // A first start: no archives are created beforehand, so avvia() has to prepare the folder, the
    // settings and the logo by itself.
    void avvioPrepara() {
        // Both files are planted before avvia(), since its clean-up is under test: the .tmp file
        // has to go and the .dat file has to stay.
        tocca(QStringLiteral("vecchio.tmp"));
        tocca(QStringLiteral("tenere.dat"));
        MDIForm1 w;
        QVERIFY(w.avvia({}));
        QCOMPARE(w.windowTitle(),
                 QStringLiteral("Calzoria - Gestione Negozi di Abbigliamento e Calzature."));
        // Start-up makes the program folder the current directory, so relative paths resolve there
        // afterwards.
        QCOMPARE(QDir::currentPath(), Fixture::cartella());
        QVERIFY(EsisteChiave(chiaveImpostazioni()));
        // A first start leaves "Uscita" at "1", the value with which leaving the program asks for
        // confirmation; see uscita_data().
        QCOMPARE(LeggiTesto(QStringLiteral("Uscita")), QStringLiteral("1"));
        QVERIFY(!esiste(QStringLiteral("vecchio.tmp")));
        QVERIFY(esiste(QStringLiteral("tenere.dat")));
        QVERIFY(esiste(QStringLiteral("logo")));  // shipped logo copied at first start
        for (const QString& id : w.identificatori())
            QVERIFY2(w.comando(id)->isEnabled(), qPrintable(id));
        QVERIFY(!GiaAttivato);
    }

    void sfondo_data() {
        // "png" and "alfa" are selectors that sfondo() turns into real images, while other
        // non-empty bytes are written to the file as they are. The missing and the unreadable logo
        // both have to end in a plain white area.
        QTest::addColumn<QByteArray>("logo");  // empty: no file
        QTest::newRow("logo") << QByteArray("png");
        QTest::newRow("trasparente") << QByteArray("alfa");  // half-transparent pixels
        QTest::newRow("mancante") << QByteArray();
        QTest::newRow("illeggibile") << QByteArray("non è un'immagine");
    }
    void sfondo() {
        // The logo file is put in place before the frame starts, because avvia() composes the
        // background from what it finds then. The grabbed area is compared pixel by pixel with an
        // image built here from the same file.
        QFETCH(QByteArray, logo);
        const QString file = Fixture::cartella() + QStringLiteral("/logo");
        if (logo == "png") {
            Fixture::copiaInCartella(QStringLiteral(":/logo.png"), QStringLiteral("logo"));
        } else if (logo == "alfa") {
            // Opacity grows from left to right so that blending over white is tested at many
            // levels: alpha is 0 at x = 0, 11220 / 89 = 126 at x = 44 and 255 at x = 89. Green
            // wraps round, for example 3 * 86 % 256 = 2.
            QImage velato(90, 40, QImage::Format_ARGB32);
            for (int y = 0; y < velato.height(); ++y)
                for (int x = 0; x < velato.width(); ++x)
                    velato.setPixel(x, y, qRgba(200, 3 * x % 256, 40, (x * 255) / 89));
            // The file name has no suffix from which save() could infer a format, so the format is
            // named.
            QVERIFY(velato.save(file, "PNG"));
        } else if (!logo.isEmpty()) {
            QFile f(Fixture::cartella() + QStringLiteral("/logo"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(logo);
        }
        MDIForm1 w;
        // Not a first start: the shipped logo is not copied again.
        Schema::CreaArchivi();
        QVERIFY(w.avvia({}));
        const QImage img = dipinta(w);
        QVERIFY(!img.isNull());
        // The top left pixel lies outside the centred logo, so it shows the bare background in
        // every row.
        QCOMPARE(img.pixelColor(0, 0), QColor(Qt::white));
        // The logo, over white, centred on the screen's field from the area's corner; white
        // everywhere else: as the logo drawn on white at that place, at the screen's scale.
        QImage atteso(img.size(), QImage::Format_RGB32);
        // With the ratio set before painting, the painter works in logical coordinates, and dove
        // means the same place here as in the grabbed viewport on a scaled screen.
        atteso.setDevicePixelRatio(img.devicePixelRatio());
        // A newly made QImage holds undefined pixels, so the whole image is filled before anything
        // is drawn or compared.
        atteso.fill(Qt::white);
        if (logo == "png" || logo == "alfa") {
            const QImage originale(file, "PNG");
            const QSize schermo = QGuiApplication::primaryScreen()->geometry().size();
            // Centred on the screen and not on the viewport, so the place does not depend on the
            // size of the frame. On an 800 x 600 screen a 90 x 40 logo would start at (355, 280).
            const QPoint dove((schermo.width() - originale.width()) / 2,
                              (schermo.height() - originale.height()) / 2);
            // Part of the logo has to fall inside the viewport. Otherwise the expected image would
            // be all white and the comparison would say nothing about the logo.
            QVERIFY(QRect(QPoint(0, 0), w.area()->viewport()->size())
                        .intersects(QRect(dove, originale.size())));
            // The temporary painter is destroyed at the end of the statement, so painting on
            // atteso is finished before the comparison.
            QPainter(&atteso).drawImage(dove, originale);
        }
        QCOMPARE(img, atteso);
    }

    // The archives exist and no logo is present, so the start copies none and the first grab is
    // white. Only the later call to componiSfondo() can bring the new file into view.
    void sfondoCompostoDiNuovo() {
        Schema::CreaArchivi();
        MDIForm1 w;
        QVERIFY(w.avvia({}));
        QVERIFY(!esiste(QStringLiteral("logo")));
        const QImage bianco = dipinta(w);
        // The company window replaced the logo and asks the host for a new background.
        Fixture::copiaInCartella(QStringLiteral(":/logo.png"), QStringLiteral("logo"));
        // The new file has to be in the folder before this call, which is made through the Ospite
        // interface, the one that data windows use towards their host.
        static_cast<Ospite&>(w).componiSfondo();
        QVERIFY(dipinta(w) != bianco);
    }

    void scadenzeAllAvvio() {
        Schema::CreaArchivi();
        {
            // The inner block ends the connection before avvia() opens the archive itself.
            const Connessione c(Archivio());
            // The due date is one day after the program's own today, stored as yyyy-MM-dd, and the
            // list is expected to turn that distance into the prefix "DOMANI: ".
            c.esegui(QStringLiteral("INSERT INTO Scadenze VALUES (?, 'Versare IVA')"),
                     {Orologio::oggi().addDays(1).toString(Qt::ISODate)});
        }
        MDIForm1 w;
        QStringList viste;
        // Other modal windows (the splash) come first: the deadlines are waited for.
        QTimer attesa;
        // avvia() does not return while a modal window is open, so the list has to be read from
        // inside its event loop. A repeating timer does this: ticks that find no modal window, or
        // another one, are passed over.
        attesa.setInterval(20);
        connect(&attesa, &QTimer::timeout, &w, [&] {
            auto* s = qobject_cast<Scadenze*>(QApplication::activeModalWidget());
            if (!s) return;
            // The timer is stopped first so that no further tick handles the window again, and the
            // rows are copied before the window closes. Closing it lets avvia() return.
            attesa.stop();
            viste = s->righe();
            s->close();
        });
        attesa.start();
        QVERIFY(w.avvia({}));
        // If the list had not opened, viste would still be empty and this comparison would fail.
        QCOMPARE(viste, QStringList{QStringLiteral("DOMANI: Versare IVA")});
    }

    void comandi_data() {
        // One row per command: its identifier, its menu caption, its tooltip and the handler name
        // expected in comandoInviato. An empty tooltip means that it is not checked. Menu titles
        // have "nessunaAzione" as their handler.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("gestore");
        // Captions and tooltips are decoded as UTF-8, identifiers and handler names as Latin-1.
        // The identifier also serves as the row name, so a failure names the command.
        const auto r = [](const char* id, const char* caption, const char* tip, const char* g) {
            QTest::newRow(id) << QString::fromLatin1(id) << QString::fromUtf8(caption)
                              << QString::fromUtf8(tip) << QString::fromLatin1(g);
        };
        r("ID_Menu", "Menu", "", "nessunaAzione");
        r("ID_Backup", "Backup/Ripristino Dati...", "", "apriBackup");
        r("ID_Compattamento", "Compattamento Dati in Archivio", "", "Compattamento");
        r("ID_Recupero", "Recupero Dati in Archivio", "", "Recupero");
        r("ID_Scadenze", "Gestione Scadenze", "", "apriScadenze");
        r("ID_Configurazione", "Configurazione", "", "apriConfigurazione");
        r("ID_GestioneDati", "Gestione Dati", "", "nessunaAzione");
        r("ID_AnagraficaAzienda", "Anagrafica Azienda", "", "apriAzienda");
        r("ID_AnagraficaFornitori", "Anagrafica Fornitori", "", "apriFornitori");
        r("ID_AnagraficaProdotti", "Anagrafica Prodotti", "", "apriProdotti");
        r("ID_VisualizzaCampionario", "Visualizza Acquista Campionario", "", "apriCampionario");
        r("ID_VisualGuadagni", "Visualizza Storico Vendite", "", "apriStoricoVendite");
        r("ID_Inventario", "Aggiorna Dati Inventario", "", "nessunaAzione");
        r("ID_Stampa", "Stampa Etichette", "", "apriEtichette");
        r("ID_StampeRiepilogative", "Stampa Elenco Prodotti", "", "Stampe");
        r("ID_Aiuto", "Aiuto", "", "nessunaAzione");
        r("ID_Informazioni", "Informazioni sul Prodotto", "", "apriInformazioni");
        r("ID_Versione", "Informazioni sulla Versione", "", "apriVersione");
        r("ID_Carico", "Carico/Reso", "Carico Prodotti", "apriCarico");
        r("ID_Scarico", "Scarico", "Scarico Prodotti", "apriScarico");
        r("ID_Password", "Password", "Password Carico/Scarico", "passwordCaricoScarico");
    }
    // Checks the action's texts first, then runs the command and reads from the signal which
    // handler it was sent to. Everything the command may need, from archives to dialog answers, is
    // prepared before it is triggered.
    void comandi() {
        QFETCH(QString, id);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        QFETCH(QString, gestore);
        MDIForm1 w;
        QAction* a = w.comando(id);
        QVERIFY(a);
        QCOMPARE(a->objectName(), id);
        QCOMPARE(a->text(), caption);
        if (!tooltip.isEmpty()) QCOMPARE(a->toolTip(), tooltip);
        // The windows the commands open find their files; a modal one is closed at once (a
        // dialog by ending it, as some offer no other way out than their own command).
        Schema::CreaArchivi();
        // Has to be armed before the trigger, since a modal window would keep trigger() from
        // returning.
        Controlli::chiudiModaleSeAperta();
        // The spy is attached before the trigger and counts each dispatch of this frame.
        QSignalSpy spy(&w, &MDIForm1::comandoInviato);
        // The product card opens on its database files.
        if (id == QStringLiteral("ID_AnagraficaProdotti")) Schema::CreaArchivi();
        // The maintenance commands ask first; No leaves everything as it is.
        if (id == QStringLiteral("ID_Compattamento") || id == QStringLiteral("ID_Recupero"))
            Fixture::dialoghi().answerMessage(MsgResult::No);
        // Nothing falls due in the new archive: the deadlines say so.
        if (id == QStringLiteral("ID_Scadenze")) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // Setting the first stock password, cancelled: nothing is set, and it says so.
        if (id == QStringLiteral("ID_Password")) {
            // An empty optional stands for a cancelled input box, which is not the same as
            // confirming an empty text.
            Fixture::dialoghi().answerInput(std::nullopt);
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
        }
        a->trigger();
        // For a menu title the dispatch is made by hand. The count of one below therefore also
        // shows that triggering the title did not dispatch anything itself.
        if (a->menu()) w.Esegui(id);  // a menu title only opens its menu
        QCOMPARE(spy.size(), 1);
        // The second argument of the signal is the name of the handler chosen for the identifier.
        QCOMPARE(spy.first().at(1).toString(), gestore);
    }

    // Each window command reaches its folder's window, not a placeholder: the window opens
    // inside the frame once, and a second command brings the same one forward.
    void finestreDeiComandi_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("finestra");
        QTest::newRow("etichette") << "ID_Stampa"
                                   << "Etichette";
        QTest::newRow("fornitori") << "ID_AnagraficaFornitori"
                                   << "AAClienti";
        QTest::newRow("azienda") << "ID_AnagraficaAzienda"
                                 << "AAAzienda";
        QTest::newRow("storico vendite") << "ID_VisualGuadagni"
                                         << "Riepilogo";
    }
    void finestreDeiComandi() {
        QFETCH(QString, id);
        QFETCH(QString, finestra);
        Schema::CreaArchivi();
        MDIForm1 w;
        // The command is given twice on purpose: if it made a new window each time, the list below
        // would hold two.
        w.Esegui(id);
        w.Esegui(id);
        const auto figlie = w.area()->subWindowList();
        QCOMPARE(figlie.size(), 1);
        // The subwindow is just the MDI wrapper. The object name that identifies the form belongs
        // to the widget inside it.
        QCOMPARE(figlie.first()->widget()->objectName(), finestra);
    }

    // Unknown identifiers are ignored without a signal. The first differs from "ID_Uscita" in case
    // alone, so a comparison that ignored case would end the program here.
    void identificatoriSconosciuti() {
        MDIForm1 w;
        QSignalSpy spy(&w, &MDIForm1::comandoInviato);
        w.Esegui(QStringLiteral("id_uscita"));  // compared case-sensitively
        w.Esegui(QStringLiteral("ID_Nulla"));
        QCOMPARE(spy.size(), 0);
        QVERIFY(!w.terminato());
    }

    void guida_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("documentazione") << "ID_Documentazione";
        QTest::newRow("supporto") << "ID_Supporto";
    }
    // Both help commands end in the same message, whose answer is queued before the trigger
    // because the dialog is asked for during it.
    void guida() {
        QFETCH(QString, id);
        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.comando(id)->trigger();
        QCOMPARE(Fixture::dialoghi().lastText(), QStringLiteral("Guida non disponibile."));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Information);
    }

    void barraStrumenti() {
        MDIForm1 w;
        // The toolbar caption of "ID_Inventario" is shorter than its menu entry.
        QCOMPARE(w.comando(QStringLiteral("ID_Inventario"))->iconText(),
                 QStringLiteral("Inventario"));
        // Its button has no tooltip, while a button with one of its own keeps it.
        auto* barra = w.findChild<BarraACapo*>(QStringLiteral("BarraComandi"));
        QVERIFY(barra);
        // Sends the button the help event that resting the mouse on it would cause, and returns
        // the tooltip then on show. Any earlier tooltip is hidden first, so that its text is not
        // taken for this button's.
        const auto suggerimento = [&](const char* id) {
            QWidget* pulsante = barra->widgetForAction(w.comando(QString::fromLatin1(id)));
            QToolTip::hideText();
            QHelpEvent evento(QEvent::ToolTip, QPoint(2, 2), pulsante->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(pulsante, &evento);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        w.show();
        QCOMPARE(suggerimento("ID_Inventario"), QString());
        QCOMPARE(suggerimento("ID_Carico"), QStringLiteral("Carico Prodotti"));
        QToolTip::hideText();
        auto* data = w.findChild<QLabel*>(QStringLiteral("PannelloDataTesto"));
        auto* ora = w.findChild<QLabel*>(QStringLiteral("PannelloOraTesto"));
        QVERIFY(data && ora);
        // The panels show the program's clock, which the fixture holds at a fixed moment, so exact
        // texts can be expected.
        QCOMPARE(data->text(), QStringLiteral("15/12/2026"));
        QCOMPARE(ora->text(), QStringLiteral("10:30:00"));
        // The time keeps running.
        Orologio::fissa(Fixture::adesso().addSecs(2));
        // The clock jumps from 10:30:00 to 10:30:02, and the label may take up to three seconds to
        // follow by its own periodic update.
        QTRY_COMPARE_WITH_TIMEOUT(ora->text(), QStringLiteral("10:30:02"), 3000);
        // The fixed time does not belong to the frame, so it is put back by hand.
        Orologio::fissa(Fixture::adesso());
    }

    // However narrow the window, every toolbar command is a button in sight, none hidden
    // behind an extension button: a second row when they do not fit on one. Below them the
    // frame of the data windows, where the label window fits whole at 1024 x 768.
    void barraInVista_data() {
        // larghezza is the window width to set and righe the number of button rows expected. The
        // value 3 is read as three or more.
        QTest::addColumn<int>("larghezza");
        QTest::addColumn<int>("righe");
        QTest::newRow("1280") << 1280 << 1;
        QTest::newRow("1024") << 1024 << 2;
        QTest::newRow("400") << 400 << 3;
    }
    void barraInVista() {
        QFETCH(int, larghezza);
        QFETCH(int, righe);
        Schema::CreaArchivi();
        MDIForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();  // the frame's second placing on the screen
        // Set after the pending events have been handled; otherwise the frame's own placing could
        // replace this size.
        w.setGeometry(0, 0, larghezza, 768);
        QTRY_COMPARE(w.width(), larghezza);
        auto* barra = w.findChild<BarraACapo*>(QStringLiteral("BarraComandi"));
        QVERIFY(barra);
        // Layout follows the resize with a delay, hence the retry. The bar has to end above the
        // area where the data windows open.
        QTRY_VERIFY(barra->geometry().bottom() < w.area()->geometry().top());
        // A QToolBar would fold the commands that do not fit behind an extension button, so none
        // may be present.
        QVERIFY(w.findChildren<QToolBar*>().isEmpty());
        QList<QRect> posti;
        QSet<int> cime;
        for (QAction* a : barra->actions()) {
            QToolButton* b = barra->widgetForAction(a);
            QVERIFY2(b && b->isVisible(), qPrintable(a->objectName()));
            // Each button is mapped to window coordinates, so that it can be compared with the
            // window width, with the area and with the other buttons.
            const QRect r(b->mapTo(&w, QPoint(0, 0)), b->size());
            // The allowed strip is as wide as the window and reaches down to the top of the area.
            // A button cut off at the right or covered by the area fails here.
            QVERIFY2(QRect(0, 0, larghezza, w.area()->mapTo(&w, QPoint(0, 0)).y()).contains(r),
                     qPrintable(a->objectName()));
            for (const QRect& altro : std::as_const(posti)) QVERIFY(!altro.intersects(r));
            posti << r;
            // Buttons in one row share their top edge, so the number of distinct tops is the
            // number of rows.
            cime << r.top();
        }
        QCOMPARE(posti.size(), 9);
        QVERIFY2(righe == 3 ? cime.size() >= 3 : cime.size() == righe,
                 qPrintable(QString::number(cime.size())));

        // The label window is checked at one width only; the other rows end here.
        if (larghezza != 1024) return;
        w.Esegui(QStringLiteral("ID_Stampa"));
        auto* etichette = w.findChild<Etichette*>(QStringLiteral("Etichette"));
        QVERIFY(etichette);
        auto* scorre = etichette->findChild<QScrollArea*>();
        QVERIFY(scorre);
        // The scroll area has no useful size until it has been laid out, and the checks on its
        // scroll bars would mean little before that.
        QTRY_VERIFY(scorre->viewport()->width() > 0);
        QTRY_VERIFY(!scorre->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(!scorre->verticalScrollBar()->isVisible());
        for (const char* nome : {"FoglioEtichette", "Foto", "Prodotto", "Destinazione",
                                 "CorniceAnteprima", "Aiuto", "TagliaSenzaContorno", "Codice"}) {
            auto* c = etichette->findChild<QWidget*>(QString::fromLatin1(nome));
            QVERIFY2(c && c->isVisible(), nome);
            // Mapped to the viewport, so a control that would need scrolling to be seen falls
            // outside the rectangle and fails.
            const QRect r(c->mapTo(scorre->viewport(), QPoint(0, 0)), c->size());
            QVERIFY2(scorre->viewport()->rect().contains(r), nome);
        }
        etichette->close();
    }

    // The frame, title bar included, lies on the screen: the client area gives way to it.
    void geometriaSulloSchermo_data() {
        QTest::addColumn<QRect>("schermo");
        QTest::addColumn<QMargins>("cornice");
        QTest::addColumn<QRect>("interna");
        // The margins are left, top, right and bottom. With 4, 30, 4 and 4 on 1920 x 1080, the
        // inner area starts at (4, 30) and measures 1920 - 8 = 1912 by 1080 - 34 = 1046. On the
        // second screen the left edge is 1920 + 1 = 1921.
        QTest::newRow("senza cornice")
            << QRect(0, 0, 1024, 768) << QMargins() << QRect(0, 0, 1024, 768);
        QTest::newRow("barra del titolo")
            << QRect(0, 0, 1920, 1080) << QMargins(4, 30, 4, 4) << QRect(4, 30, 1912, 1046);
        QTest::newRow("secondo schermo")
            << QRect(1920, 0, 1280, 1024) << QMargins(1, 24, 1, 1) << QRect(1921, 24, 1278, 999);
    }
    void geometriaSulloSchermo() {
        QFETCH(QRect, schermo);
        QFETCH(QMargins, cornice);
        QFETCH(QRect, interna);
        QCOMPARE(MDIForm1::geometriaInterna(schermo, cornice), interna);
        // The same sum backwards: adding the frame to the expected inner area has to give the
        // whole screen again.
        QCOMPARE(interna.marginsAdded(cornice), schermo);
    }

    void abilitaDisabilita() {
        MDIForm1 w;
        // The commands that DisabilitaComandi() turns off. The loop compares in both directions,
        // so a command outside this list that became disabled fails as well.
        const QStringList spenti = QStringLiteral(
                                       "ID_Menu ID_GestioneDati ID_Aiuto ID_Carico ID_Scarico "
                                       "ID_Password ID_Stampa")
                                       .split(QLatin1Char(' '));
        w.DisabilitaComandi();
        for (const QString& id : w.identificatori())
            QVERIFY2(w.comando(id)->isEnabled() == !spenti.contains(id), qPrintable(id));
        // The stand-alone buttons stay usable.
        for (const char* id : {"ID_Scadenze", "ID_Visualizza", "ID_VisualGuadagni",
                               "ID_VisualizzaCampionario", "ID_Inventario"})
            QVERIFY(w.comando(QString::fromLatin1(id))->isEnabled());
        w.AbilitaComandi();
        for (const QString& id : w.identificatori()) QVERIFY(w.comando(id)->isEnabled());
    }

    void avvisoMovimenti() {
        MDIForm1 w;
        w.avvia({});
        // With No, the command has to stop at the warning: no window opens, and the stock command
        // is still enabled, although it is among those that DisabilitaComandi() turns off.
        Fixture::dialoghi().answerMessage(MsgResult::No);
        w.comando(QStringLiteral("ID_Visualizza"))->trigger();
        const auto& q = Fixture::dialoghi().asked().last();
        QCOMPARE(q.text, QStringLiteral("ATTENZIONE LE MODIFICHE IN QUESTA SEZIONE NON POTRANNO "
                                        "PIU' ESSERE ANNULLATE.\r\nCONTINUARE UGUALMENTE ?"));
        QCOMPARE(q.icon, MsgIcon::None);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        QVERIFY(w.area()->subWindowList().isEmpty());
        QVERIFY(w.comando(QStringLiteral("ID_Carico"))->isEnabled());
    }

    void passwordDaRigaDiComando_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("dopo");
        // Empty parts are skipped so that an empty line gives no arguments at all, and not one
        // empty argument.
        const auto args = [](const char* riga) {
            return QString::fromLatin1(riga).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        };
        // The stored password is cleared when "/u" is the sole argument. A further argument or a
        // capital letter leaves it as it was.
        QTest::newRow("/u") << args("/u") << "";
        QTest::newRow("/u x") << args("/u x") << "segreta";
        QTest::newRow("/U") << args("/U") << "segreta";
        QTest::newRow("nessuno") << args("") << "segreta";
    }
    void passwordDaRigaDiComando() {
        QFETCH(QStringList, argomenti);
        QFETCH(QString, dopo);
        PrimaImpostazione();
        // Written before avvia(), which is what looks at the arguments.
        ScriviTesto(QStringLiteral("Password"), QStringLiteral("segreta"));
        MDIForm1 w;
        QVERIFY(w.avvia(argomenti));
        QCOMPARE(LeggiTesto(QStringLiteral("Password")), dopo);
    }

    void uscita_data() {
        QTest::addColumn<QString>("impostazione");
        // The value goes through an int so that -1 can mean that no question is asked, and it is
        // turned back into a MsgResult when it is not negative.
        QTest::addColumn<int>("risposta");  // -1: no question expected
        QTest::addColumn<bool>("chiusa");
        QTest::newRow("1 sì") << "1" << int(MsgResult::Yes) << true;
        QTest::newRow("1 no") << "1" << int(MsgResult::No) << false;
        QTest::newRow("0") << "0" << -1 << true;
        QTest::newRow("vuota") << "" << -1 << true;
    }
    void uscita() {
        QFETCH(QString, impostazione);
        QFETCH(int, risposta);
        QFETCH(bool, chiusa);
        MDIForm1 w;
        w.avvia({});
        // Written after avvia(), since a first start leaves its own value "1" in this setting.
        ScriviTesto(QStringLiteral("Uscita"), impostazione);
        if (risposta >= 0) Fixture::dialoghi().answerMessage(MsgResult(risposta));
        w.comando(QStringLiteral("ID_Uscita"))->trigger();
        QCOMPARE(w.terminato(), chiusa);
        if (risposta >= 0) {
            QCOMPARE(Fixture::dialoghi().lastText(),
                     QStringLiteral("Si desidera uscire dal programma Calzoria ?"));
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Question);
        }
    }
    // Closing the window has to follow the same rules as the exit command, so both tests share
    // their rows.
    void chiusura_data() { uscita_data(); }
    void chiusura() {
        QFETCH(QString, impostazione);
        QFETCH(int, risposta);
        QFETCH(bool, chiusa);
        MDIForm1 w;
        w.avvia({});
        w.show();
        ScriviTesto(QStringLiteral("Uscita"), impostazione);
        // Created after avvia(), which deletes .tmp files itself; what removes this one is the
        // closing.
        tocca(QStringLiteral("lavoro.tmp"));
        if (risposta >= 0) Fixture::dialoghi().answerMessage(MsgResult(risposta));
        QSignalSpy fine(&w, &MDIForm1::fineProgramma);
        w.close();
        QCOMPARE(w.terminato(), chiusa);
        // An accepted close announces the end of the program exactly once, and a refused one not
        // at all.
        QCOMPARE(fine.size(), chiusa ? 1 : 0);
        // Temporary files are gone whatever the answer.
        QVERIFY(!esiste(QStringLiteral("lavoro.tmp")));
        if (!chiusa) QVERIFY(w.isVisible());
    }

    void massimizzataTornaNormale() {
        MDIForm1 w;
        w.avvia({});
        w.show();
        w.setWindowState(Qt::WindowMaximized);
        // The return to the normal state may need a turn of the event loop, so the state is
        // polled.
        QTRY_VERIFY(!(w.windowState() & Qt::WindowMaximized));
    }

    void secondaIstanzaRifiutata() {
        // Holding the lock here plays the part of a running instance. tryLock(0) does not wait,
        // and the lock is released when altra goes out of scope at the end of the test.
        QLockFile altra(fileIstanza());
        QVERIFY(altra.tryLock(0));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        const int codice = Avvio(*qApp, {});
        QCOMPARE(codice, 1);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Una istanza di Calzoria è già in esecuzione."));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        // Nothing of the program folder or the settings was touched.
        QVERIFY(QDir(Fixture::cartella()).isEmpty());
        QVERIFY(!EsisteChiave(chiaveImpostazioni()));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output is included after it;
// without that the meta-object would be undefined at link time.
CALZORIA_TEST_MAIN(TestMDIForm1)
#include "tst_mdiform1.moc"
