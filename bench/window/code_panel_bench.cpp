// What the live code costs a press: a press on the seven-segment digit up to its finished
// repaint with the code panel closed and open, the regeneration's share of a press (code text,
// view, highlighting and the repaint of the changed line), and the regeneration alone. Run
// under QT_QPA_PLATFORM=offscreen; the ratios against the press with the panel closed come
// last.
#include <benchmark/benchmark.h>
#include <QSignalBlocker>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "../bench_util.h"
#include "app.h"
#include "code_panel.h"
#include "document.h"
#include "main_window.h"

namespace {

using quorvane::bench::runEventsUntil;

int argcValue = 1;
char argvName[] = "code_panel_bench";
char* argvValues[] = {argvName, nullptr};

// A shown Main with its code panel (the window's own, or one added as the window adds it),
// open or closed, and some elements of every display lit.
struct OpenMain {
    explicit OpenMain(bool panelOpen) : app(argcValue, argvValues) {
        app.Event_Opening();
        window = Main::instance();
        panel = qobject_cast<CodePanel*>(window->sidePage(QStringLiteral("codePanel")));
        if (panel == nullptr) {
            panel = new CodePanel(window->document(), window->panelHost(), nullptr);
            window->addSidePage(panel, QStringLiteral("Code"),
                                window->findChild<QPushButton*>(QStringLiteral("bCode")));
        }
        window->showSidePage(panelOpen ? panel : nullptr);
        window->ImportD1(QStringLiteral("0x5B"));
        window->ImportD2(QStringLiteral("0x2D00"));
        window->ImportMT(QStringLiteral("0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18"));
        runEventsUntil([&] { return window->paintCount() > 0; });
    }
    ~OpenMain() { Main::destroyInstance(); }
    App app;
    Main* window = nullptr;
    CodePanel* panel = nullptr;
};

// Press and release on the top bar of the seven-segment digit, up to the repaint it asked for.
void pressUntilPainted(benchmark::State& state, OpenMain& open) {
    const QPoint top = open.window->d1Position(0);
    for (auto _ : state) {
        const auto before = open.window->paintCount();
        QTest::mouseClick(open.window, Qt::LeftButton, {}, top);
        runEventsUntil([&] { return open.window->paintCount() > before; });
    }
}

void BM_Press_PanelClosed(benchmark::State& state) {
    OpenMain open(false);
    pressUntilPainted(state, open);
}

void BM_Press_PanelOpen(benchmark::State& state) {
    OpenMain open(true);
    pressUntilPainted(state, open);
    if (!open.panel->isVisible()) {
        state.SkipWithError("the code panel is not shown");
    }
}

// What the regeneration adds to a press, measured press by press in one window so that the
// machine's load falls on both alike: the panel is no longer told of changes, and every other
// press brings its code up to date as the window's signal would, before the repaint.
void BM_Press_RegenerationShare(benchmark::State& state) {
    OpenMain open(true);
    QObject::disconnect(open.window->document(), &Document::patternChanged, open.panel, nullptr);
    const QPoint top = open.window->d1Position(0);
    std::vector<double> frozen, live;
    auto press = [&](bool regenerate) {
        const auto before = open.window->paintCount();
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(open.window, Qt::LeftButton, {}, top);
        if (regenerate) {
            open.panel->updateCode();
        }
        runEventsUntil([&] { return open.window->paintCount() > before; });
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count();
    };
    for (auto _ : state) {
        frozen.push_back(press(false));
        live.push_back(press(true));
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    const double f = median(frozen);
    const double l = median(live);
    state.counters["frozen_us"] = f;
    state.counters["live_us"] = l;
    state.counters["share_pct"] = f > 0 ? 100.0 * (l - f) / f : 0.0;
}

// The regeneration a press causes, alone: the same element toggled in the model, then the
// code built and shown again.
void BM_CodeUpdate_PanelOpen(benchmark::State& state) {
    OpenMain open(true);
    Document& document = *open.window->document();
    // Toggled unannounced: only the call below builds the code again.
    const QSignalBlocker quiet(document);
    for (auto _ : state) {
        document.press(Document::kDigit1, 0);
        open.panel->updateCode();
    }
}

BENCHMARK(BM_Press_PanelClosed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Press_PanelOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Press_RegenerationShare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeUpdate_PanelOpen)->Unit(benchmark::kMicrosecond);

class RatioReporter : public quorvane::bench::RecordingReporter {
  public:
    RatioReporter() : RecordingReporter(Clock::Real) {}

    void printRatios() const {
        const auto base = seconds().find("BM_Press_PanelClosed");
        if (base == seconds().end() || base->second <= 0) {
            return;
        }
        std::printf("\nAgainst a press with the panel closed (%.3f ms):\n", base->second * 1e3);
        if (const auto open = seconds().find("BM_Press_PanelOpen"); open != seconds().end()) {
            std::printf("  press with the panel open      = %6.3f   (%+.1f %%)\n",
                        open->second / base->second,
                        100.0 * (open->second - base->second) / base->second);
        }
        if (share_) {
            std::printf(
                "  regeneration within a press    = %+.1f %% of a press with the panel open\n",
                *share_);
        }
        if (const auto update = seconds().find("BM_CodeUpdate_PanelOpen");
            update != seconds().end()) {
            std::printf("  code regeneration alone        = %6.3f   (%.1f %% of a press)\n",
                        update->second / base->second, 100.0 * update->second / base->second);
        }
    }

  protected:
    void recorded(const Run& run) override {
        if (const auto share = run.counters.find("share_pct"); share != run.counters.end()) {
            share_ = share->second.value;
        }
    }

  private:
    std::optional<double> share_;
};

}  // namespace

int main(int argc, char** argv) {
    return quorvane::bench::runWindowBenchmarks<RatioReporter>(argc, argv);
}
