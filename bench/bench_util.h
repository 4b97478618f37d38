// Helpers shared by the benchmark programs: unit conversion, ratio lines and the run itself.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#ifdef QT_CORE_LIB
#include <QTemporaryDir>
#include <QtGlobal>
#endif

namespace quorvane::bench {

// How many of `unit` make one second.
inline double perSecond(benchmark::TimeUnit unit) {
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

// One line with the time of `name` over that of `baseline`, the names padded to the widths
// given; nothing when either was not run or the baseline took no time.
inline void printRatio(const std::map<std::string, double>& times, const std::string& name,
                       const std::string& baseline, int nameWidth, int baselineWidth) {
    const auto a = times.find(name);
    const auto b = times.find(baseline);
    if (a == times.end() || b == times.end() || b->second <= 0) {
        return;
    }
    std::printf("%-*s / %-*s = %.2f\n", nameWidth, name.c_str(), baselineWidth, baseline.c_str(),
                a->second / b->second);
}

// Reads the library's options from the command line; false, after saying so, for an argument
// it does not know.
inline bool initialize(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

// Runs the benchmarks the command line selects through `reporter`.
template <typename Reporter>
void runSelected(Reporter& reporter) {
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

#ifdef QT_CORE_LIB
// The whole run of a window benchmark: a data folder of its own, so that the preferences file
// of the runs stays away from the user's, the offscreen platform unless another is asked for,
// then the benchmarks through a `Reporter` and its ratios. 1 for an unknown argument.
template <typename Reporter>
int runWindowBenchmarks(int argc, char** argv) {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (!initialize(argc, argv)) {
        return 1;
    }
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
#endif

}  // namespace quorvane::bench
