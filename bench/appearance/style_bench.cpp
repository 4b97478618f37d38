// What the appearance style costs a paint: the plain-controls window (the main window's 29
// controls as plain widgets), the same window with a push button focused from the keyboard,
// and the main window itself, each painted under AppearanceStyle and under plain Fusion with
// the same application palette, in the light and the dark appearance, at scale 1 and 2 (the
// pixel ratio of the picture painted into), all in the same run. Run under
// QT_QPA_PLATFORM=offscreen; the ratios (of processor time, which the other programs of a busy
// machine disturb less than the wall clock) come last. On a busy machine
//   style_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// takes the median of runs spread over the whole time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>

#include "../bench_util.h"
#include "../window/plain_controls_window.h"
#include "app.h"
#include "appearance.h"
#include "appearance_style.h"
#include "main_window.h"

namespace {

int argcValue = 1;
char argvName[] = "style_bench";
char* argvValues[] = {argvName, nullptr};

// The application, its main window and the two styles, shared by every benchmark.
struct Shared {
    Shared() : fusion(QStyleFactory::create(QStringLiteral("Fusion"))) { app.Event_Opening(); }
    ~Shared() {
        Main::destroyInstance();
        setDarkAppearanceOverride(std::nullopt);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    App app{argcValue, argvValues};
    AppearanceStyle appearance;
    std::unique_ptr<QStyle> fusion;
};

Shared* shared = nullptr;

// The appearance of the benchmark's first argument, applied as the application applies it:
// the platform's palette where it fits, else our own.
void useAppearance(bool dark) {
    setDarkAppearanceOverride(dark);
    shared->app.refreshAppearance();
    QCoreApplication::processEvents();
}

// A widget's own style does not pass to its children; each gets it.
void useStyle(QWidget* window, QStyle* style) {
    window->setStyle(style);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        child->setStyle(style);
    }
}

QStyle* styleOf(bool appearance) {
    return appearance ? static_cast<QStyle*>(&shared->appearance) : shared->fusion.get();
}

// Paints `window` and its controls into a picture of the scale's pixel ratio, again and again.
void paintRepeatedly(benchmark::State& state, QWidget* window) {
    const int scale = static_cast<int>(state.range(1));
    QImage canvas(window->size() * scale, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    for (auto _ : state) {
        window->render(&canvas);
    }
    benchmark::DoNotOptimize(canvas.constBits());
}

template <bool Appearance>
void BM_PlainControls(benchmark::State& state) {
    useAppearance(state.range(0) != 0);
    quorvane::bench::PlainControlsWindow window;
    useStyle(&window, styleOf(Appearance));
    paintRepeatedly(state, &window);
}

// The ring that keyboard focus draws: the window active, a plain push button focused by Tab.
template <bool Appearance>
void BM_FocusedControls(benchmark::State& state) {
    useAppearance(state.range(0) != 0);
    quorvane::bench::PlainControlsWindow window;
    useStyle(&window, styleOf(Appearance));
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        state.SkipWithError("the window did not become active");
        return;
    }
    // At least one Tab, which is what marks the window as focused from the keyboard.
    int steps = 0;
    do {
        QTest::keyClick(&window, Qt::Key_Tab);
    } while (qobject_cast<QPushButton*>(QApplication::focusWidget()) == nullptr && ++steps < 40);
    if (qobject_cast<QPushButton*>(QApplication::focusWidget()) == nullptr ||
        !window.testAttribute(Qt::WA_KeyboardFocusChange)) {
        state.SkipWithError("no keyboard focus on a push button");
        return;
    }
    paintRepeatedly(state, &window);
}

template <bool Appearance>
void BM_Main(benchmark::State& state) {
    useAppearance(state.range(0) != 0);
    Main* window = Main::instance();
    useStyle(window, styleOf(Appearance));
    paintRepeatedly(state, window);
}

void cases(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"dark", "scale"})->ArgsProduct({{0, 1}, {1, 2}});
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PlainControls<false>)->Name("BM_PlainControls_Fusion")->Apply(cases);
BENCHMARK(BM_PlainControls<true>)->Name("BM_PlainControls_Appearance")->Apply(cases);
BENCHMARK(BM_FocusedControls<false>)->Name("BM_FocusedControls_Fusion")->Apply(cases);
BENCHMARK(BM_FocusedControls<true>)->Name("BM_FocusedControls_Appearance")->Apply(cases);
BENCHMARK(BM_Main<false>)->Name("BM_Main_Fusion")->Apply(cases);
BENCHMARK(BM_Main<true>)->Name("BM_Main_Appearance")->Apply(cases);

class RatioReporter : public quorvane::bench::RecordingReporter {
  public:
    RatioReporter() : RecordingReporter(Clock::Cpu) {}

    void printRatios() const {
        std::printf("\nAppearance style / Fusion (processor time per paint):\n");
        for (const char* window : {"PlainControls", "FocusedControls", "Main"}) {
            for (const char* dark : {"dark:0", "dark:1"}) {
                for (const char* scale : {"scale:1", "scale:2"}) {
                    const std::string args = std::string("/") + dark + "/" + scale;
                    const std::string base = std::string("BM_") + window;
                    const double ours = seconds(base + "_Appearance" + args).value_or(0.0);
                    const double fusion = seconds(base + "_Fusion" + args).value_or(0.0);
                    if (ours > 0 && fusion > 0) {
                        std::printf("  %-16s %-6s %-7s %6.2f   (%.1f us vs %.1f us)\n", window,
                                    dark[5] == '1' ? "dark" : "light", scale, ours / fusion,
                                    ours * 1e6, fusion * 1e6);
                    }
                }
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    return quorvane::bench::runWindowBenchmarks<RatioReporter>(argc, argv, [] {
        auto made = std::make_unique<Shared>();
        shared = made.get();
        return made;
    });
}
