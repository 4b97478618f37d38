// Module views at size against the 8 x 8 matrix in the same run, per LED: a press up to its
// repaint (one LED changed), a stroke across a line of LEDs up to each repaint (per LED
// entered), and a full paint (per LED shown). Each at scale 1 and 2 (QT_SCALE_FACTOR), every
// module at the same zoom so that an LED covers the same pixels. Run under
// QT_QPA_PLATFORM=offscreen; the ratios come last.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../bench_util.h"
#include "document.h"
#include "module_description.h"
#include "module_view.h"

namespace {

using quorvane::bench::runEventsUntil;

int argcValue = 1;
char argvName[] = "module_bench";
char* argvValues[] = {argvName, nullptr};

constexpr double kZoom = 0.5;

// The modules measured, by the benchmark's second argument.
enum Module : int { Grid8x8, Grid64x64, Sixteen16 };

quorvane::ModuleDescription moduleOf(int which) {
    switch (which) {
        case Grid64x64:
            return *quorvane::ModuleDescription::dotMatrix("panel", 64, 64).module;
        case Sixteen16:
            return *quorvane::ModuleDescription::segmentDigits("alpha",
                                                               quorvane::SegmentSet::Sixteen, 16)
                        .module;
        default:
            return *quorvane::ModuleDescription::dotMatrix("matrix", 8, 8).module;
    }
}

// The LEDs a stroke crosses, in order: on the 8 x 8 matrix all 64 row by row and back along
// the next, on the 64 x 64 grid its first row, on the digits the top bars of every digit.
std::vector<int> strokeLeds(const quorvane::DisplayDescription& desc) {
    std::vector<int> leds;
    if (desc.isGrid() && desc.columns() == 8) {
        for (int k = 0; k < 64; ++k) {
            const int row = k / 8;
            leds.push_back(desc.element(row % 2 == 0 ? k % 8 : 7 - k % 8, row));
        }
    } else if (desc.isGrid()) {
        for (int column = 0; column < desc.columns(); ++column) {
            leds.push_back(desc.element(column, 0));
        }
    } else {
        // a1 and a2 of each digit.
        for (int digit = 0; digit < desc.digits(); ++digit) {
            leds.push_back(desc.element(digit, 0));
            leds.push_back(desc.element(digit, 1));
        }
    }
    return leds;
}

// The scale of the benchmark's first argument for the application made while it lives.
class Scale {
  public:
    explicit Scale(const benchmark::State& state) {
        if (state.range(0) != 1) {
            qputenv("QT_SCALE_FACTOR", QByteArray::number(state.range(0)));
        } else {
            qunsetenv("QT_SCALE_FACTOR");
        }
    }
    ~Scale() { qunsetenv("QT_SCALE_FACTOR"); }
    Scale(const Scale&) = delete;
    Scale& operator=(const Scale&) = delete;
};

// A shown view of the benchmark's module at its scale, painted once.
struct OpenView {
    explicit OpenView(const benchmark::State& state) : scale(state), app(argcValue, argvValues) {
        const quorvane::ModuleDescription module = moduleOf(static_cast<int>(state.range(1)));
        const Document::Added added = document.addModule(module);
        display = added.index.value_or(-1);
        view = std::make_unique<ModuleView>(&document, QString::fromStdString(module.name()));
        view->setZoom(kZoom);
        view->resize(view->sizeHint());
        view->show();
        runEventsUntil([&] { return view->paintCount() > 0; });
    }
    void untilPainted(const std::function<void()>& act) {
        const std::uint64_t before = view->paintCount();
        act();
        runEventsUntil([&] { return view->paintCount() > before; });
    }

    Scale scale;
    QApplication app;
    Document document;
    int display = -1;
    std::unique_ptr<ModuleView> view;
};

// The view for a benchmark, or nothing (the benchmark then fails) when the document does not
// take the module.
std::unique_ptr<OpenView> openView(benchmark::State& state) {
    auto open = std::make_unique<OpenView>(state);
    if (open->display < 0) {
        state.SkipWithError("the document takes no such module");
        return nullptr;
    }
    return open;
}

void BM_Press(benchmark::State& state) {
    const std::unique_ptr<OpenView> opened = openView(state);
    if (!opened) {
        return;
    }
    OpenView& open = *opened;
    const quorvane::DisplayDescription& desc = open.view->layout().desc();
    const QPoint at = open.view->elementCentre(desc.elementCount() / 2).toPoint();
    for (auto _ : state) {
        open.untilPainted([&] { QTest::mouseClick(open.view.get(), Qt::LeftButton, {}, at); });
    }
}

void BM_Stroke(benchmark::State& state) {
    const std::unique_ptr<OpenView> opened = openView(state);
    if (!opened) {
        return;
    }
    OpenView& open = *opened;
    ModuleView* view = open.view.get();
    const std::vector<int> leds = strokeLeds(view->layout().desc());
    auto centre = [view](int led) { return view->elementCentre(led).toPoint(); };
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        open.untilPainted([&] { QTest::mousePress(view, Qt::LeftButton, {}, centre(leds[0])); });
        for (std::size_t k = 1; k < leds.size(); ++k) {
            open.untilPainted([&] {
                const QPoint to = centre(leds[k]);
                QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton,
                                 Qt::LeftButton, {});
                QApplication::sendEvent(view, &move);
            });
        }
        QTest::mouseRelease(view, Qt::LeftButton, {}, centre(leds.back()));
        state.SetIterationTime(quorvane::bench::secondsSince(start));
    }
    state.counters["leds"] = static_cast<double>(leds.size());
}

void BM_Paint(benchmark::State& state) {
    const std::unique_ptr<OpenView> opened = openView(state);
    if (!opened) {
        return;
    }
    OpenView& open = *opened;
    // Every other LED lit, so both pictures are copied.
    quorvane::BitPattern pattern(open.view->layout().elementCount());
    for (int k = 0; k < pattern.size(); k += 2) {
        pattern.set(k);
    }
    open.document.setPattern(open.display, pattern);
    for (auto _ : state) {
        open.view->repaint();
    }
    state.counters["leds"] = static_cast<double>(pattern.size());
}

void arguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"scale", "module"});
    for (const int scale : {1, 2}) {
        for (const int module : {Grid8x8, Grid64x64, Sixteen16}) {
            benchmark->Args({scale, module});
        }
    }
}

BENCHMARK(BM_Press)->Apply(arguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stroke)->Apply(arguments)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint)->Apply(arguments)->Unit(benchmark::kMicrosecond);

// Keeps each run's time and LED count, for the ratios per LED printed at the end.
class RatioReporter : public quorvane::bench::RecordingReporter {
  public:
    RatioReporter() : RecordingReporter(Clock::Real) {}

    void printRatios() const {
        std::printf(
            "\nPer LED against the 8 x 8 matrix (real time; press: one LED changed, "
            "stroke: per LED entered, paint: per LED shown):\n");
        const std::pair<int, const char*> modules[] = {{Grid64x64, "64 x 64 grid"},
                                                       {Sixteen16, "16 sixteen-segment digits"}};
        for (const int scale : {1, 2}) {
            for (const char* group : {"Press", "Stroke", "Paint"}) {
                const auto base = perLed(group, scale, Grid8x8);
                for (const auto& [module, label] : modules) {
                    const auto measured = perLed(group, scale, module);
                    if (base && measured) {
                        std::printf(
                            "  scale:%d %-6s %-26s / 8 x 8 = %5.2f   (%.3f us vs %.3f us)\n", scale,
                            group, label, *measured / *base, *measured * 1e6, *base * 1e6);
                    }
                }
            }
        }
    }

  protected:
    void recorded(const Run& run) override {
        const auto found = run.counters.find("leds");
        if (found != run.counters.end()) {
            leds_[name(run)] = found->second.value;
        }
    }

  private:
    static std::string name(const Run& run) {
        std::string out = run.run_name.function_name;
        if (!run.run_name.args.empty()) {
            out += "/" + run.run_name.args;
        }
        return out;
    }
    std::optional<double> perLed(const char* group, int scale, int module) const {
        const std::string key = std::string("BM_") + group + "/scale:" + std::to_string(scale) +
                                "/module:" + std::to_string(module);
        const std::optional<double> time = seconds(key);
        if (!time) {
            return std::nullopt;
        }
        const auto count = leds_.find(key);
        return count != leds_.end() && count->second > 0 ? *time / count->second : *time;
    }

    std::map<std::string, double> leds_;
};

}  // namespace

int main(int argc, char** argv) {
    return quorvane::bench::runWindowBenchmarks<RatioReporter>(argc, argv);
}
