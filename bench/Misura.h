// Timing helpers shared by the benchmarks: wall clock and the thread's processor time of each
// run, their median, 95th percentile and worst, and the machine's load average.
#pragma once

#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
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

// What a window shows in its line edits, labels and fixed lists, read and then written back
// straight into the same widgets with their signals blocked: the toolkit's own share of showing
// another record (the texts laid out and the widgets repainted), without the database and without
// any of the program's code. Only the widgets whose text differs are written, as the program does.
// Grids, pictures and focus are left out, so that this is a floor, not an estimate.
class TestiVisibili {
public:
    struct Fotografia {
        std::vector<QString> testi;
        std::vector<int> scelte;
    };

    explicit TestiVisibili(QWidget* radice) {
        campi_ = radice->findChildren<QLineEdit*>();
        etichette_ = radice->findChildren<QLabel*>();
        for (QComboBox* c : radice->findChildren<QComboBox*>())
            if (!c->isEditable()) elenchi_ << c;  // an editable one shows its line edit
    }

    Fotografia leggi() const {
        Fotografia f;
        for (const QLineEdit* e : campi_) f.testi.push_back(e->text());
        for (const QLabel* l : etichette_) f.testi.push_back(l->text());
        for (const QComboBox* c : elenchi_) f.scelte.push_back(c->currentIndex());
        return f;
    }

    // Returns how many widgets were written.
    int scrivi(const Fotografia& f) const {
        int scritti = 0;
        std::size_t i = 0;
        const auto testi = [&](const auto& elenco) {
            for (auto* w : elenco) {
                const QString& t = f.testi.at(i++);
                if (w->text() == t) continue;
                const QSignalBlocker zitto(w);
                w->setText(t);
                ++scritti;
            }
        };
        testi(campi_);
        testi(etichette_);
        std::size_t j = 0;
        for (QComboBox* c : elenchi_) {
            const int scelta = f.scelte.at(j++);
            if (c->currentIndex() == scelta) continue;
            const QSignalBlocker zitto(c);
            c->setCurrentIndex(scelta);
            ++scritti;
        }
        return scritti;
    }

private:
    QList<QLineEdit*> campi_;
    QList<QLabel*> etichette_;
    QList<QComboBox*> elenchi_;
};

}  // namespace misura
