// Long texts pasted into the mask fields and applied with Return, from 100 thousand to ten
// million characters, beside two baselines in the same run: the model's import of the same
// text (what applying it must cost at least) and, for lines that stay in the field, a plain
// QTextEdit of the field's size with Qt's default wrapping. Each run also reports its peak memory
// per character of the text; the growth from size to size comes last. Run under
// QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "../bench_util.h"
#include "app.h"
#include "display_state.h"
#include "main_window.h"
#include "text_import.h"

namespace {

int argcValue = 1;
char argvName[] = "long_text_bench";
char* argvValues[] = {argvName, nullptr};

// Eight values, the first one `n` - 14 digits long: a text the matrix accepts.
std::string matrixText(std::int64_t n) {
    return std::string(static_cast<std::size_t>(n - 14), '1') + ",0,0,0,0,0,0,1";
}

// The kernel's record of the largest resident size (VmHWM), reset before each run by writing
// 5 to clear_refs (Linux), against the resident size just before the run, with the memory the
// allocator keeps for reuse handed back first.
long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(static_cast<qsizetype>(std::strlen(field)))
                .trimmed()
                .split(' ')[0]
                .toLong();
        }
    }
    return -1;
}

class PeakMemory {
  public:
    // Before a run: the baseline, and the peak record reset.
    void start() {
        malloc_trim(0);
        before_ = statusKb("VmRSS:");
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) {
            clear.write("5");
        }
    }
    // After it: the largest rise seen so far.
    void stop() {
        const long peak = statusKb("VmHWM:");
        if (before_ >= 0 && peak >= before_) {
            largest_ = std::max(largest_, peak - before_);
        }
    }
    // The peak above the resident size before the run, per character of the text.
    void report(benchmark::State& state, std::int64_t characters) const {
        if (characters > 0) {
            state.counters["peak_B_per_char"] =
                static_cast<double>(largest_) * 1024.0 / static_cast<double>(characters);
        }
    }

  private:
    long before_ = -1;
    long largest_ = 0;
};

// The model alone: the matrix import of the UTF-8 text.
void BM_ModelImport(benchmark::State& state) {
    const std::string text = matrixText(state.range(0));
    quorvane::MatrixState matrix{};
    PeakMemory memory;
    for (auto _ : state) {
        memory.start();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(quorvane::ImportMT(matrix, text));
        state.SetIterationTime(quorvane::bench::secondsSince(start));
        memory.stop();
    }
    memory.report(state, state.range(0));
}

// A Main in a temporary data folder, shown.
struct OpenMain {
    OpenMain() : app(argcValue, argvValues) {
        app.Event_Opening();
        window = Main::instance();
        window->activateWindow();
        exposed = QTest::qWaitForWindowExposed(window);
    }
    ~OpenMain() { Main::destroyInstance(); }
    App app;
    Main* window = nullptr;
    bool exposed = false;
};

// Empties the field, puts the text on the clipboard (untimed), then times Ctrl+V and Return.
void pasteAndApply(benchmark::State& state, const char* fieldName, const QString& text) {
    OpenMain open;
    if (!open.exposed) {
        state.SkipWithError("the window was not shown");
        return;
    }
    QWidget* field = open.window->findChild<QWidget*>(QString::fromLatin1(fieldName));
    field->setFocus();
    PeakMemory memory;
    for (auto _ : state) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QGuiApplication::clipboard()->setText(text);
        memory.start();
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Return);
        open.window->repaint();
        state.SetIterationTime(quorvane::bench::secondsSince(start));
        memory.stop();
    }
    memory.report(state, text.size());
}

void BM_PasteApplyMatrix(benchmark::State& state) {
    pasteAndApply(state, "mtOUt", QString::fromStdString(matrixText(state.range(0))));
}

void BM_PasteApplyDigit(benchmark::State& state) {
    pasteAndApply(state, "d1Out",
                  QString(static_cast<qsizetype>(state.range(0)), QLatin1Char('7')));
}

// A line short enough to stay in the matrix field.
void BM_PasteInFieldMatrix(benchmark::State& state) {
    pasteAndApply(state, "mtOUt", QString::fromStdString(matrixText(state.range(0))));
}

// The baseline for lines in the field: a plain QTextEdit of mtOUt's size, Qt's defaults.
void BM_PastePlainTextEdit(benchmark::State& state) {
    QApplication app(argcValue, argvValues);
    QTextEdit area;
    area.resize(300, 38);
    area.show();
    if (!QTest::qWaitForWindowExposed(&area)) {
        state.SkipWithError("the text edit was not shown");
        return;
    }
    const QString text = QString::fromStdString(matrixText(state.range(0)));
    PeakMemory memory;
    for (auto _ : state) {
        area.clear();
        QGuiApplication::clipboard()->setText(text);
        memory.start();
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
        area.repaint();
        state.SetIterationTime(quorvane::bench::secondsSince(start));
        memory.stop();
    }
    memory.report(state, text.size());
}

// The large sizes, timed by the benchmarks themselves.
void modelSizes(benchmark::internal::Benchmark* b) {
    b->Arg(100'000)
        ->Arg(1'000'000)
        ->Arg(10'000'000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// The sizes a field is given, timed by the benchmarks themselves.
void fieldSizes(benchmark::internal::Benchmark* b) {
    b->Arg(6'000)->Arg(60'000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ModelImport)->Apply(modelSizes);
BENCHMARK(BM_PasteApplyMatrix)->Apply(modelSizes);
BENCHMARK(BM_PasteApplyDigit)->Apply(modelSizes);
BENCHMARK(BM_PasteInFieldMatrix)->Apply(fieldSizes);
BENCHMARK(BM_PastePlainTextEdit)->Apply(fieldSizes);

// The ratios at the end, from the time per iteration of every run by name and size.
class RatioReporter : public quorvane::bench::RecordingReporter {
  public:
    RatioReporter() : RecordingReporter(Clock::Real) {}

    void printRatios() const {
        std::printf("\nRatios (real time per iteration):\n");
        for (const char* window : {"BM_PasteApplyMatrix", "BM_PasteApplyDigit"}) {
            for (std::int64_t n : {100'000LL, 1'000'000LL, 10'000'000LL}) {
                print(window, n, "BM_ModelImport", n, "  against the model's import");
            }
            print(window, 1'000'000, window, 100'000, "  growth 100 K -> 1 M characters");
            print(window, 10'000'000, window, 1'000'000, "  growth 1 M -> 10 M characters");
        }
        print("BM_PasteInFieldMatrix", 60'000, "BM_PastePlainTextEdit", 60'000,
              "  the field against a plain QTextEdit, 60 K");
        print("BM_PasteInFieldMatrix", 60'000, "BM_PasteInFieldMatrix", 6'000,
              "  growth 6 K -> 60 K characters");
        print("BM_PastePlainTextEdit", 60'000, "BM_PastePlainTextEdit", 6'000,
              "  growth 6 K -> 60 K characters");
    }

  private:
    std::optional<double> find(const std::string& name, std::int64_t n) const {
        return seconds(name + "/" + std::to_string(n));
    }
    void print(const std::string& a, std::int64_t an, const std::string& b, std::int64_t bn,
               const char* what) const {
        const auto x = find(a, an), y = find(b, bn);
        if (x && y && *y > 0) {
            std::printf("  %-22s %9lld / %-22s %9lld = %8.2f  (%.3f ms vs %.3f ms)%s\n", a.c_str(),
                        static_cast<long long>(an), b.c_str(), static_cast<long long>(bn), *x / *y,
                        *x * 1e3, *y * 1e3, what);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    return quorvane::bench::runWindowBenchmarks<RatioReporter>(argc, argv);
}
