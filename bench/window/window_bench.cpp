// Start-up to the first paint, one full paint, one press and a stroke across the 64 matrix LEDs
// of the main window, each beside two baselines in the same run: an empty 900 x 450 window and
// one holding the same 29 plain controls without any logic. Every benchmark runs at scale 1
// and 2 (QT_SCALE_FACTOR, or the pixel ratio of the picture painted into). Run under
// QT_QPA_PLATFORM=offscreen; the ratios come last.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../bench_util.h"
#include "app.h"
#include "control_table.h"
#include "document.h"
#include "main_window.h"
#include "module_description.h"
#include "module_window.h"
#include "plain_controls_window.h"

namespace {

using quorvane::bench::PlainControlsWindow;
using quorvane::bench::ProbeWindow;
using quorvane::bench::runEventsUntil;

int argcValue = 1;
char argvName[] = "window_bench";
char* argvValues[] = {argvName, nullptr};

// The scale of the benchmark's argument for the applications made while it lives: Qt reads
// QT_SCALE_FACTOR when the application object is made.
class Scale {
  public:
    explicit Scale(const benchmark::State& state) : factor_(static_cast<int>(state.range(0))) {
        if (factor_ != 1) {
            qputenv("QT_SCALE_FACTOR", QByteArray::number(factor_));
        } else {
            qunsetenv("QT_SCALE_FACTOR");
        }
    }
    ~Scale() { qunsetenv("QT_SCALE_FACTOR"); }
    Scale(const Scale&) = delete;
    Scale& operator=(const Scale&) = delete;
    int factor() const { return factor_; }

  private:
    int factor_;
};

template <typename Window>
void startupBaseline(benchmark::State& state) {
    const Scale scale(state);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto app = std::make_unique<QApplication>(argcValue, argvValues);
        auto window = std::make_unique<Window>();
        window->show();
        runEventsUntil([&] { return window->paints > 0; });
        state.SetIterationTime(quorvane::bench::secondsSince(start));
        window.reset();
        app.reset();
    }
}

void BM_Startup_EmptyWindow(benchmark::State& state) {
    startupBaseline<ProbeWindow>(state);
}

void BM_Startup_PlainControls(benchmark::State& state) {
    startupBaseline<PlainControlsWindow>(state);
}

void BM_Startup_Main(benchmark::State& state) {
    const Scale scale(state);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto app = std::make_unique<App>(argcValue, argvValues);
        app->Event_Opening();
        Main* window = Main::instance();
        runEventsUntil([&] { return window->paintCount() > 0; });
        state.SetIterationTime(quorvane::bench::secondsSince(start));
        Main::destroyInstance();
        app.reset();
    }
}

template <typename Window>
void paintBaseline(benchmark::State& state) {
    const Scale scale(state);
    QApplication app(argcValue, argvValues);
    Window window;
    window.show();
    runEventsUntil([&] { return window.paints > 0; });
    for (auto _ : state) {
        window.repaint();
    }
}

void BM_Paint_EmptyWindow(benchmark::State& state) {
    paintBaseline<ProbeWindow>(state);
}

void BM_Paint_PlainControls(benchmark::State& state) {
    paintBaseline<PlainControlsWindow>(state);
}

// A Main with some elements of every display lit, shown and painted once.
struct OpenMain {
    OpenMain() : app(argcValue, argvValues) {
        app.Event_Opening();
        window = Main::instance();
        window->ImportD1(QStringLiteral("0x5B"));
        window->ImportD2(QStringLiteral("0x2D00"));
        window->ImportMT(QStringLiteral("0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18"));
        runEventsUntil([&] { return window->paintCount() > 0; });
    }
    ~OpenMain() { Main::destroyInstance(); }
    App app;
    Main* window = nullptr;
};

void BM_Paint_Main(benchmark::State& state) {
    const Scale scale(state);
    OpenMain open;
    for (auto _ : state) {
        open.window->repaint();
    }
}

// The LED drawing alone (the paint handler into an image of the scale's pixel ratio), for the
// share of the full paint.
void BM_Paint_MainLedsOnly(benchmark::State& state) {
    OpenMain open;
    const int ratio = static_cast<int>(state.range(0));
    QImage canvas(900 * ratio, 450 * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        QPainter painter(&canvas);
        open.window->Event_Paint(painter);
    }
}

// Press and release at a display element, up to the finished repaint that it asked for.
template <typename Window, typename Paints>
void pressUntilPainted(benchmark::State& state, Window* window, Paints paints) {
    for (auto _ : state) {
        const auto before = paints();
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(110, 50));
        runEventsUntil([&] { return paints() > before; });
    }
}

template <typename Window>
void pressBaseline(benchmark::State& state) {
    const Scale scale(state);
    QApplication app(argcValue, argvValues);
    Window window;
    window.show();
    runEventsUntil([&] { return window.paints > 0; });
    pressUntilPainted(state, &window, [&] { return window.paints; });
}

void BM_Press_EmptyWindow(benchmark::State& state) {
    pressBaseline<ProbeWindow>(state);
}

void BM_Press_PlainControls(benchmark::State& state) {
    pressBaseline<PlainControlsWindow>(state);
}

void BM_Press_Main(benchmark::State& state) {
    const Scale scale(state);
    OpenMain open;
    pressUntilPainted(state, open.window, [&] { return open.window->paintCount(); });
}

// A stroke across all 64 matrix LEDs, row by row and back along the next: the press, one move
// into each further LED and the release, each up to the repaint it asked for. The ratios take
// its time per LED, to set beside a single press. The matrix starts dark, so every LED entered
// changes; the next stroke begins on a lit LED and darkens them all again.
constexpr int kStrokeLeds = 64;

void BM_Stroke64_Main(benchmark::State& state) {
    const Scale scale(state);
    OpenMain open;
    Main* window = open.window;
    window->bMtClear_Pressed();
    auto led = [](int k) {
        const int row = k / 8;
        const int column = row % 2 == 0 ? k % 8 : 7 - k % 8;
        return QPoint(550 + 34 * column, 50 + 34 * row);
    };
    auto untilPainted = [window](auto act) {
        const std::uint64_t before = window->paintCount();
        act();
        runEventsUntil([&] { return window->paintCount() > before; });
    };
    runEventsUntil([] { return false; }, 50);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        untilPainted([&] { QTest::mousePress(window, Qt::LeftButton, {}, led(0)); });
        for (int k = 1; k < kStrokeLeds; ++k) {
            untilPainted([&] {
                const QPoint to = led(k);
                QMouseEvent move(QEvent::MouseMove, to, window->mapToGlobal(to), Qt::NoButton,
                                 Qt::LeftButton, {});
                QApplication::sendEvent(window, &move);
            });
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, led(kStrokeLeds - 1));
        state.SetIterationTime(quorvane::bench::secondsSince(start));
    }
}

// The module window opened on eight modules of every kind (the 64 x 64 grid among them), up to
// its first painted pixel, with the application already running: what a user waits for after
// pressing "Modules". The ratios set it against the main window's start-up in the same run.
std::vector<quorvane::ModuleDescription> eightModules() {
    using quorvane::ModuleDescription;
    using quorvane::SegmentSet;
    std::vector<quorvane::ModuleResult> made{
        ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4, true),
        ModuleDescription::segmentDigits("eight", SegmentSet::Seven, 8),
        ModuleDescription::segmentDigits("alpha", SegmentSet::Fourteen, 4),
        ModuleDescription::segmentDigits("sixteen", SegmentSet::Sixteen, 16),
        ModuleDescription::segmentDigits("fifteen", SegmentSet::Fifteen, 2),
        ModuleDescription::dotMatrix("matrix", 8, 8),
        ModuleDescription::chainedMatrix("strip", *quorvane::MatrixChain::make(32, 8).chain),
        ModuleDescription::dotMatrix("panel", 64, 64),
    };
    std::vector<ModuleDescription> modules;
    for (const quorvane::ModuleResult& each : made) {
        modules.push_back(*each.module);
    }
    return modules;
}

// Counts the paint events of one window's widgets.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* window) : window_(window) {}
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() == window_) {
                ++paints;
            }
        }
        return false;
    }

  private:
    QWidget* window_;
};

void BM_Startup_ModuleWindow8(benchmark::State& state) {
    const Scale scale(state);
    auto app = std::make_unique<App>(argcValue, argvValues);
    app->Event_Opening();
    const std::vector<quorvane::ModuleDescription> modules = eightModules();
    const QTemporaryDir recovery;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto window = std::make_unique<ModuleWindow>(recovery.path());
        PaintCounter counter(window.get());
        qApp->installEventFilter(&counter);
        for (const quorvane::ModuleDescription& module : modules) {
            window->document()->addModule(module);
        }
        window->show();
        runEventsUntil([&] { return counter.paints > 0; });
        state.SetIterationTime(quorvane::bench::secondsSince(start));
        qApp->removeEventFilter(&counter);
        window.reset();
    }
    Main::destroyInstance();
    app.reset();
}

void scales(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("scale")->Arg(1)->Arg(2);
}

BENCHMARK(BM_Startup_EmptyWindow)->Apply(scales)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_PlainControls)->Apply(scales)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_Main)->Apply(scales)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_ModuleWindow8)->Apply(scales)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint_EmptyWindow)->Apply(scales)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint_PlainControls)->Apply(scales)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint_Main)->Apply(scales)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint_MainLedsOnly)->Apply(scales)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Press_EmptyWindow)->Apply(scales)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Press_PlainControls)->Apply(scales)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Press_Main)->Apply(scales)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stroke64_Main)->Apply(scales)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every run, for the ratios printed at the end.
class RatioReporter : public quorvane::bench::RecordingReporter {
  public:
    RatioReporter() : RecordingReporter(Clock::Real) {}

    void printRatios() const {
        std::printf("\nRatios (real time per iteration; the stroke's per LED):\n");
        for (const char* scale : {"scale:1", "scale:2"}) {
            auto time = [&](const std::string& name) {
                return seconds("BM_" + name + "/" + scale).value_or(0.0);
            };
            auto ratio = [&](const char* what, const std::string& main, const std::string& base,
                             double perMain = 1.0) {
                const double m = time(main) / perMain;
                const double b = time(base);
                if (m > 0 && b > 0) {
                    std::printf("  %s %-9s %-20s / %-22s = %6.2f   (%.3f ms vs %.3f ms)\n", scale,
                                what, main.c_str(), base.c_str(), m / b, m * 1e3, b * 1e3);
                }
            };
            for (const char* group : {"Startup", "Paint", "Press"}) {
                const std::string prefix = std::string(group) + "_";
                ratio(group, prefix + "Main", prefix + "PlainControls");
                ratio(group, prefix + "Main", prefix + "EmptyWindow");
            }
            ratio("Startup", "Startup_ModuleWindow8", "Startup_Main");
            // The stroke's time per LED.
            ratio("Stroke", "Stroke64_Main", "Press_Main", kStrokeLeds);
            ratio("Stroke", "Stroke64_Main", "Press_PlainControls", kStrokeLeds);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    return quorvane::bench::runWindowBenchmarks<RatioReporter>(argc, argv);
}
