// How the window "Generar" answers while a run searches: "PonerTodas" on the built-in school (96 groups by
// default) in the window, offscreen, with a timer asking for a repaint every frame (16 ms). It reports the
// gaps between the frames the window actually painted, how late the frame timer fired, and how long a click
// on "Parar" took to be handled and to end the search. Run by hand:
//
//   bench_generation_window [--groups N] [--seconds S] [--power N]
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "built_in_school.h"
#include "engine/ui/generation_window.h"
#include "store/scripted_host.h"

using namespace sestavan;
using namespace sestavan::ui;

namespace {

// The Host of the desktop program as far as the run needs it: the search's pump lets the window's events
// through; every question takes its default answer.
struct PumpingHost : ScriptedHost {
    void processPendingInput() override { QCoreApplication::processEvents(); }
};

// Records when the watched widget was painted.
struct PaintClock : QObject {
    QElapsedTimer clock;
    std::vector<double> paints;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) paints.push_back(clock.nsecsElapsed() / 1e6);
        return false;
    }
};

struct Summary {
    double mean = 0, p99 = 0, max = 0;
};
Summary summarise(std::vector<double> v) {
    Summary s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int groups = 96, power = 2;
    double seconds = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--groups" && i + 1 < argc) groups = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seconds" && i + 1 < argc) seconds = std::max(0.5, std::atof(argv[++i]));
        else if (a == "--power" && i + 1 < argc) power = std::clamp(std::atoi(argv[++i]), 1, 6);
    }
    QApplication app(argc, argv);
    PumpingHost host;
    host.answers = {answer::No};  // no counting checks
    Workspace ws(host);
    ws.store.allocateStore();
    builtInSchool(ws.store, groups);
    GenerationOptions options;
    options.power = power;
    TFormGenerar form(ws, options, RunMode::PlaceAll);
    form.setSaveSolution([] { return true; });
    form.resize(1000, 620);
    form.show();
    QCoreApplication::processEvents();

    PaintClock paints;
    paints.clock.start();
    form.plot->installEventFilter(&paints);
    // A frame every 16 ms: the plot is asked to repaint, and how late the timer fired is noted.
    std::vector<double> timerLate;
    QElapsedTimer sinceFrame;
    QTimer frames;
    frames.setInterval(16);
    frames.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frames, &QTimer::timeout, [&] {
        if (sinceFrame.isValid()) timerLate.push_back(std::max(0.0, sinceFrame.nsecsElapsed() / 1e6 - 16.0));
        sinceFrame.restart();
        form.plot->update();
    });

    // "Parar" is clicked after the given time; its handler's start and the search's end are timed.
    QElapsedTimer run;
    double clickDue = -1, clickHandled = -1, searchEnded = -1;
    QObject::connect(form.BParar, &QPushButton::clicked, [&] { clickHandled = run.nsecsElapsed() / 1e6; });
    QTimer::singleShot(0, [&] {
        frames.start();
        run.start();
        // The click is due at this time; when the search lets the timer through is what the person waits.
        clickDue = seconds * 1000;
        QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, [&] { form.BParar->click(); });
        form.BGenerarClick();
        searchEnded = run.nsecsElapsed() / 1e6;
        frames.stop();
    });
    while (searchEnded < 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    std::vector<double> gaps;
    for (size_t i = 1; i < paints.paints.size(); ++i) gaps.push_back(paints.paints[i] - paints.paints[i - 1]);
    const Summary g = summarise(gaps), t = summarise(timerLate);
    std::printf("instituto de %d grupos, potencia %d, %.1f s de búsqueda\n", groups, power, searchEnded / 1000.0);
    std::printf("sesiones: %d sin colocar de %d; bombeos de eventos: %ld\n", unplacedSessions(ws.store),
                ws.store.lastSessionIndex + 1, form.run().ctx.pumpsToHost);
    std::printf("pintados del gráfico: %zu; intervalo medio %.1f ms, p99 %.1f ms, máximo %.1f ms\n", paints.paints.size(),
                g.mean, g.p99, g.max);
    std::printf("retraso del temporizador de 16 ms: medio %.1f ms, p99 %.1f ms, máximo %.1f ms\n", t.mean, t.p99, t.max);
    const auto within = [&](double ms) {
        return timerLate.empty() ? 100.0
                                 : 100.0 * static_cast<double>(std::count_if(timerLate.begin(), timerLate.end(),
                                                                             [ms](double v) { return v <= ms; })) /
                                       static_cast<double>(timerLate.size());
    };
    std::printf("fotogramas a tiempo: %.1f %% con menos de un fotograma de retraso, %.1f %% con menos de dos\n",
                within(16.0), within(32.0));
    if (clickHandled >= 0)
        std::printf("\"Parar\": atendido %.1f ms después de pedido; búsqueda terminada %.1f ms después\n",
                    clickHandled - clickDue, searchEnded - clickHandled);
    else
        std::printf("la generación terminó antes de pulsar \"Parar\"\n");
    form.BSalir->click();
    return 0;
}
