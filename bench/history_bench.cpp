// What the undo history costs: the time of a recorded press on a 64 x 64 grid against one on
// the 8 x 8 matrix, and the heap that 10,000 steps hold, against what the same steps held as
// whole patterns before and after, measured in the same run. Prints the ratios and the figures
// at the end.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_util.h"
#include "document.h"
#include "module_description.h"

namespace {

using quorvane::BitPattern;
using quorvane::ModuleDescription;

constexpr int kSteps = 10000;

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A document with one dot matrix module of the size given.
std::unique_ptr<Document> gridDocument(int side) {
    auto document = std::make_unique<Document>();
    document->addModule(*ModuleDescription::dotMatrix("grid", side, side).module);
    return document;
}

void RecordedPress(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::unique_ptr<Document> document = gridDocument(side);
    int element = 0;
    for (auto _ : state) {
        document->press(0, element);
        element = (element + 37) % (side * side);
    }
}
BENCHMARK(RecordedPress)->Arg(8)->Arg(64);

struct Heap {
    const char* what;
    std::function<void(Document&, int)> step;
    int side;
};

// The heap 10,000 steps of `heap.step` hold in the history, beyond the document itself.
std::size_t historyHeap(const Heap& heap) {
    const std::unique_ptr<Document> document = gridDocument(heap.side);
    document->press(0, 0);
    document->undo();
    malloc_trim(0);
    const std::size_t before = heapInUse();
    for (int n = 0; n < kSteps; ++n) {
        heap.step(*document, n);
    }
    const std::size_t after = heapInUse();
    if (document->history().undoCount() != static_cast<std::size_t>(kSteps)) {
        std::fprintf(stderr, "%s: %zu steps kept\n", heap.what, document->history().undoCount());
    }
    return after > before ? after - before : 0;
}

// The same steps kept as whole patterns before and after, as the history used to keep them.
std::size_t wholePatternsHeap(int side) {
    malloc_trim(0);
    const std::size_t before = heapInUse();
    {
        std::vector<std::vector<std::pair<BitPattern, BitPattern>>> steps;
        steps.reserve(kSteps);
        for (int n = 0; n < kSteps; ++n) {
            steps.push_back({{BitPattern(side * side), BitPattern(side * side)}});
        }
        const std::size_t held = heapInUse() - before;
        benchmark::DoNotOptimize(steps);
        return held;
    }
}

void printHeap() {
    const Heap heaps[] = {
        {"presses on 8 x 8", [](Document& d, int n) { d.press(0, n % 64); }, 8},
        {"presses on 64 x 64", [](Document& d, int n) { d.press(0, (n * 37) % 4096); }, 64},
        {"row presses on 64 x 64", [](Document& d, int n) { d.press(0, n % 4096, {true}); }, 64},
        {"inversions of 64 x 64", [](Document& d, int) { d.invert(0); }, 64},
    };
    std::printf("\nheap held by %d steps:\n", kSteps);
    for (const int side : {8, 64}) {
        std::printf("  %-34s %8.2f MB\n",
                    ("whole patterns of " + std::to_string(side) + " x " + std::to_string(side) +
                     " (baseline)")
                        .c_str(),
                    static_cast<double>(wholePatternsHeap(side)) / (1024.0 * 1024.0));
    }
    const double baseline64 = static_cast<double>(wholePatternsHeap(64));
    for (const Heap& heap : heaps) {
        const double bytes = static_cast<double>(historyHeap(heap));
        std::printf("  %-34s %8.2f MB  (%.0f bytes a step", heap.what, bytes / (1024.0 * 1024.0),
                    bytes / kSteps);
        if (heap.side == 64) {
            std::printf(", %.3f of whole patterns", bytes / baseline64);
        }
        std::printf(")\n");
    }
}

class HistoryReporter : public quorvane::bench::RecordingReporter {
  public:
    HistoryReporter() : RecordingReporter(Clock::Cpu) {}
};

}  // namespace

int main(int argc, char** argv) {
    if (!quorvane::bench::initialize(argc, argv)) {
        return 1;
    }
    HistoryReporter reporter;
    quorvane::bench::runSelected(reporter);
    quorvane::bench::printRatio(reporter.seconds(), "RecordedPress/64", "RecordedPress/8", 16, 15);
    printHeap();
    return 0;
}
