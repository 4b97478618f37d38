// Start-up to the first paint, one full paint and one press of the main window, each beside
// two baselines in the same run: an empty 900 x 450 window and one holding the same 29 plain
// controls without any logic. Run under QT_QPA_PLATFORM=offscreen; the ratios come last.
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
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app.h"
#include "control_table.h"
#include "main_window.h"

namespace {

int argcValue = 1;
char argvName[] = "window_bench";
char* argvValues[] = {argvName, nullptr};

// Counts its finished paints; a press asks for a redraw like the real window does.
class ProbeWindow : public QWidget {
  public:
    ProbeWindow() {
        setFixedSize(900, 450);
        setWindowTitle(QStringLiteral("Quorvane"));
    }
    std::uint64_t paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
    void mousePressEvent(QMouseEvent*) override { update(); }
};

// The same 29 controls at the same places, plain Qt widgets with no logic.
class PlainControlsWindow : public ProbeWindow {
  public:
    PlainControlsWindow() {
        namespace table = quorvane::controls;
        auto text = [](std::string_view value) {
            return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
        };
        for (const table::Control& row : table::kControls) {
            const QRect at(row.geometry.x, row.geometry.y, row.geometry.width, row.geometry.height);
            QWidget* made = nullptr;
            switch (row.kind) {
                case table::Kind::Button:
                    made = new QPushButton(text(row.caption), this);
                    break;
                case table::Kind::Placeholder:
                case table::Kind::StatusFrame: {
                    auto* frame = new QFrame(this);
                    frame->setFrameShape(QFrame::Box);
                    made = frame;
                    break;
                }
                case table::Kind::Field:
                    made = new QLineEdit(this);
                    break;
                case table::Kind::Label:
                    made = new QLabel(text(row.caption), this);
                    break;
                case table::Kind::TextArea:
                    made = new QTextEdit(this);
                    break;
                case table::Kind::RadioGroup: {
                    made = new QWidget(this);
                    auto* line = new QHBoxLayout(made);
                    line->setContentsMargins(0, 0, 0, 0);
                    auto* buttons = new QButtonGroup(made);
                    for (const char* caption : {"Bin", "Hex", "Dec"}) {
                        auto* item = new QRadioButton(QString::fromLatin1(caption), made);
                        buttons->addButton(item);
                        line->addWidget(item);
                    }
                    break;
                }
            }
            made->setGeometry(at);
        }
    }
};

template <typename Done>
void runEventsUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

template <typename Window>
void startupBaseline(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto app = std::make_unique<QApplication>(argcValue, argvValues);
        auto window = std::make_unique<Window>();
        window->show();
        runEventsUntil([&] { return window->paints > 0; });
        state.SetIterationTime(seconds(start));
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
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto app = std::make_unique<App>(argcValue, argvValues);
        app->Event_Opening();
        Main* window = Main::instance();
        runEventsUntil([&] { return window->paintCount() > 0; });
        state.SetIterationTime(seconds(start));
        Main::destroyInstance();
        app.reset();
    }
}

template <typename Window>
void paintBaseline(benchmark::State& state) {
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
    OpenMain open;
    for (auto _ : state) {
        open.window->repaint();
    }
}

// The LED drawing alone (the paint handler into an image), for the share of the full paint.
void BM_Paint_MainLedsOnly(benchmark::State& state) {
    OpenMain open;
    QImage canvas(900, 450, QImage::Format_ARGB32_Premultiplied);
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
    OpenMain open;
    pressUntilPainted(state, open.window, [&] { return open.window->paintCount(); });
}

BENCHMARK(BM_Startup_EmptyWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_PlainControls)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_Main)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint_EmptyWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint_PlainControls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint_Main)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint_MainLedsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Press_EmptyWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Press_PlainControls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Press_Main)->Unit(benchmark::kMicrosecond);

// Keeps the time per iteration of every run, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            // With repetitions the median stands for the run; otherwise the one iteration run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string& name = run.run_name.function_name;
            if (median || (run.run_type == Run::RT_Iteration && !medians.count(name))) {
                seconds[name] = run.GetAdjustedRealTime() / perSecond(run.time_unit);
            }
            if (median) {
                medians.insert(name);
            }
        }
    }

    void printRatios() const {
        std::printf("\nRatios (real time per iteration):\n");
        for (const char* group : {"Startup", "Paint", "Press"}) {
            const std::string prefix = std::string("BM_") + group + "_";
            const auto main = seconds.find(prefix + "Main");
            if (main == seconds.end()) {
                continue;
            }
            for (const char* baseline : {"EmptyWindow", "PlainControls"}) {
                const auto base = seconds.find(prefix + baseline);
                if (base != seconds.end() && base->second > 0) {
                    std::printf("  %-8s Main / %-13s = %6.2f   (%.3f ms vs %.3f ms)\n", group,
                                baseline, main->second / base->second, main->second * 1e3,
                                base->second * 1e3);
                }
            }
        }
    }

    std::map<std::string, double> seconds;

  private:
    std::set<std::string> medians;

    static double perSecond(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e9;
            case benchmark::kMicrosecond:
                return 1e6;
            case benchmark::kMillisecond:
                return 1e3;
            default:
                return 1.0;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Keep the preferences file of the runs away from the user's own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
