// Timing helpers shared by the benchmarks: wall clock and the thread's processor time of each
// run, their median, 95th percentile and worst, and the machine's load average.
#pragma once

#include <sys/resource.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaProperty>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace misura {

// Processes events until a pass finds nothing more to lay out or draw: an item view lays out
// its new lines on a zero timer and paints them a pass later, and the user waits for that too.
// At most ten passes, so that a timer that keeps firing cannot hold the measure.
inline int finisciRidisegno() {
    struct Conta : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            switch (e->type()) {
                case QEvent::Paint:
                case QEvent::UpdateRequest:
                case QEvent::UpdateLater:
                case QEvent::LayoutRequest:
                case QEvent::Timer:
                    ++n;
                    break;
                default:
                    break;
            }
            return false;
        }
    } conta;
    QCoreApplication::instance()->installEventFilter(&conta);
    int passi = 0;
    while (passi < 10) {
        const int prima = conta.n;
        QCoreApplication::processEvents();
        ++passi;
        if (conta.n == prima) break;
    }
    QCoreApplication::instance()->removeEventFilter(&conta);
    return passi;
}

inline qint64 cpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline qint64 muroNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A start-up's end: once the outermost event loop runs with a main window shown and painted,
// and the events it left are done, prints "avvio <wall µs> <processor µs>" and ends the
// program. The wall clock counts from AVVIO_T0 (the shell's $EPOCHREALTIME when it started the
// program); the processor time is the whole process's, every thread and the loader included.
// A start routine may run nested event loops (a splash), so the check waits for loop level 1.
inline void fineAvvio() {
    struct Disegni : QObject {
        bool visto = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && o->isWidgetType()) {
                const auto* w = static_cast<QWidget*>(o);
                if (qobject_cast<const QMainWindow*>(w->window())) visto = true;
            }
            return false;
        }
    };
    auto* disegni = new Disegni;
    QCoreApplication::instance()->installEventFilter(disegni);
    auto* controllo = new QTimer(QCoreApplication::instance());
    controllo->setInterval(0);
    QObject::connect(controllo, &QTimer::timeout, [controllo, disegni] {
        if (QThread::currentThread()->loopLevel() != 1 || !disegni->visto) return;
        controllo->stop();
        QCoreApplication::instance()->removeEventFilter(disegni);
        finisciRidisegno();
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        const double ora = static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
        const double t0 =
            qEnvironmentVariable("AVVIO_T0").replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        const double cpu = static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e6 +
                           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec);
        std::printf("avvio %.0f %.0f\n", t0 > 0 ? (ora - t0) * 1e6 : 0.0, cpu);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    controllo->start();
}

// Reads a whole file once, so that its pages are in the system's cache before anything is
// timed: otherwise the side that reaches a page first pays the disk for both.
inline void scaldaFile(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return;
    while (!f.read(1 << 20).isEmpty()) {
    }
}

// The samples of one side: milliseconds of wall clock and of the thread's processor time.
struct Serie {
    std::vector<double> muro, cpu;
};

// Times one run into a series.
class Cronometro {
public:
    explicit Cronometro(Serie& serie) : s_(serie), m_(muroNs()), c_(cpuNs()) {}
    ~Cronometro() { ferma(); }
    void ferma() {
        if (fermo_) return;
        fermo_ = true;
        s_.muro.push_back(static_cast<double>(muroNs() - m_) / 1e6);
        s_.cpu.push_back(static_cast<double>(cpuNs() - c_) / 1e6);
    }

private:
    Serie& s_;
    qint64 m_, c_;
    bool fermo_ = false;
};

struct Statistica {
    double mediana = 0, p95 = 0, massimo = 0;
};

inline Statistica statistica(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) {
        return v.at(std::min(v.size() - 1,
                             static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)));
    };
    return {at(0.5), at(0.95), v.back()};
}

// "1.23 0.98 0.80": the load average over 1, 5 and 15 minutes.
inline QString caricoMedio() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    const QList<QByteArray> parti = f.readAll().split(' ');
    return QString::fromLatin1(parti.mid(0, 3).join(' '));
}

// One line: "<name>  wall median/p95/max  cpu median/p95".
inline QString riga(const QString& nome, const Serie& s) {
    const Statistica m = statistica(s.muro);
    const Statistica c = statistica(s.cpu);
    return QStringLiteral(
               "%1 muro: mediana %2 ms  p95 %3 ms  max %4 ms | cpu: mediana %5 ms  p95 %6 ms")
        .arg(nome, -28)
        .arg(m.mediana, 0, 'f', 3)
        .arg(m.p95, 0, 'f', 3)
        .arg(m.massimo, 0, 'f', 3)
        .arg(c.mediana, 0, 'f', 3)
        .arg(c.p95, 0, 'f', 3);
}

// Ratio of the medians of two series, wall and processor time.
inline QString rapporto(const Serie& a, const Serie& b) {
    const double m = statistica(b.muro).mediana, c = statistica(b.cpu).mediana;
    return QStringLiteral("rapporto delle mediane: muro %1, cpu %2")
        .arg(m > 0 ? statistica(a.muro).mediana / m : 0.0, 0, 'f', 2)
        .arg(c > 0 ? statistica(a.cpu).mediana / c : 0.0, 0, 'f', 2);
}

// The floor of a window: a plain window of its own, as large as the window, holding copies of
// its widgets: for each, the Qt class it is made of (a class of the program's own becomes the
// Qt widget it derives from, a plain QWidget at the least), in the same place and size, with
// the same font, palette, style sheet and the properties its Qt class declares; no layouts and
// none of the program's code. Item views (grids and lists) are left out with everything inside
// them: filling their rows is the program's work. The texts the window shows (line edits,
// labels, lists, text boxes) are read from the window's own widgets and written into the
// copies, only those that differ, with their signals blocked, as the program does: what the
// toolkit itself takes to show them.
class FinestraSpoglia {
public:
    struct Fotografia {
        std::vector<QString> testi;
    };

    explicit FinestraSpoglia(QWidget* originale) : finestra_(new QWidget) {
        finestra_->setAttribute(Qt::WA_DeleteOnClose, false);
        finestra_->setWindowTitle(QStringLiteral("Soglia"));
        finestra_->setFont(originale->font());
        finestra_->setPalette(originale->palette());
        finestra_->setStyleSheet(originale->styleSheet());
        finestra_->setFixedSize(originale->size());
        for (QWidget* figlio : originale->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            clona(figlio, finestra_.get());
        finestra_->show();
        finisciRidisegno();
    }

    QWidget* finestra() const { return finestra_.get(); }
    int testi() const { return static_cast<int>(coppie_.size()); }

    Fotografia leggi() const {
        Fotografia f;
        for (const Coppia& c : coppie_) f.testi.push_back(testo(c.originale));
        return f;
    }

    // Returns how many copies were written.
    int scrivi(const Fotografia& f) const {
        int scritti = 0;
        for (std::size_t i = 0; i < coppie_.size(); ++i) {
            QWidget* w = coppie_[i].copia;
            const QString& t = f.testi.at(i);
            if (testo(w) == t) continue;
            const QSignalBlocker zitto(w);
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setText(t);
            else if (auto* l = qobject_cast<QLabel*>(w))
                l->setText(t);
            else if (auto* x = qobject_cast<QPlainTextEdit*>(w))
                x->setPlainText(t);
            else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
                c->setEditText(t);
            else if (c)
                c->setCurrentIndex(t.toInt());
            ++scritti;
        }
        return scritti;
    }

private:
    struct Coppia {
        QWidget* originale;
        QWidget* copia;
    };

    static QString testo(const QWidget* w) {
        if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
        if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
        if (const auto* x = qobject_cast<const QPlainTextEdit*>(w)) return x->toPlainText();
        if (const auto* c = qobject_cast<const QComboBox*>(w))
            return c->isEditable() ? c->currentText() : QString::number(c->currentIndex());
        return {};
    }

    // The Qt class a widget is made of, and a new widget of that class.
    static std::pair<const QMetaObject*, QWidget*> nuovo(const QWidget* w, QWidget* genitore) {
        for (const QMetaObject* m = w->metaObject(); m; m = m->superClass()) {
            const QByteArray nome(m->className());
#define MISURA_CLASSE(C) \
    if (nome == #C) return {m, new C(genitore)};
            MISURA_CLASSE(QLabel)
            MISURA_CLASSE(QLineEdit)
            MISURA_CLASSE(QComboBox)
            MISURA_CLASSE(QPlainTextEdit)
            MISURA_CLASSE(QGroupBox)
            MISURA_CLASSE(QPushButton)
            MISURA_CLASSE(QToolButton)
            MISURA_CLASSE(QCheckBox)
            MISURA_CLASSE(QRadioButton)
            MISURA_CLASSE(QFrame)
#undef MISURA_CLASSE
        }
        return {&QWidget::staticMetaObject, new QWidget(genitore)};
    }

    void clona(QWidget* da, QWidget* genitore) {
        if (da->isWindow() || !da->isVisible() || qobject_cast<QAbstractItemView*>(da)) return;
        // A window's scrolling body counts as the body itself, in the place it shows.
        if (auto* s = qobject_cast<QScrollArea*>(da)) {
            if (QWidget* w = s->widget()) {
                auto* posto = new QWidget(genitore);
                posto->setGeometry(s->geometry());
                clona(w, posto);
            }
            return;
        }
        auto [classe, copia] = nuovo(da, genitore);
        copia->setGeometry(da->geometry());
        copia->setFont(da->font());
        if (da->testAttribute(Qt::WA_SetPalette)) copia->setPalette(da->palette());
        copia->setAutoFillBackground(da->autoFillBackground());
        copia->setStyleSheet(da->styleSheet());
        copia->setEnabled(da->isEnabled());
        copia->setLayoutDirection(da->layoutDirection());
        if (auto* c = qobject_cast<QComboBox*>(da)) {
            auto* cc = static_cast<QComboBox*>(copia);
            cc->setEditable(c->isEditable());
            for (int i = 0; i < c->count(); ++i) cc->addItem(c->itemText(i));
        }
        // The properties the Qt class declares beyond QWidget's, in their order of declaration.
        for (int i = QWidget::staticMetaObject.propertyCount(); i < classe->propertyCount(); ++i) {
            const QMetaProperty p = classe->property(i);
            if (!p.isWritable() || !p.isStored()) continue;
            const QVariant v = p.read(da);
            // A label shows a text or a picture: writing an empty picture would clear its text.
            if (v.metaType() == QMetaType::fromType<QPixmap>() && v.value<QPixmap>().isNull())
                continue;
            p.write(copia, v);
        }
        // An editable list may show a text that is none of its entries.
        if (auto* c = qobject_cast<QComboBox*>(da); c && c->isEditable())
            static_cast<QComboBox*>(copia)->setEditText(c->currentText());
        if (qobject_cast<QLineEdit*>(da) || qobject_cast<QLabel*>(da) ||
            qobject_cast<QPlainTextEdit*>(da) || qobject_cast<QComboBox*>(da))
            coppie_.push_back({da, copia});
        // What a line edit, a list or a text box holds inside is their own.
        if (qobject_cast<QLineEdit*>(da) || qobject_cast<QComboBox*>(da) ||
            qobject_cast<QAbstractScrollArea*>(da))
            return;
        for (QWidget* figlio : da->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            clona(figlio, copia);
    }

    std::unique_ptr<QWidget> finestra_;
    std::vector<Coppia> coppie_;
};

}  // namespace misura
