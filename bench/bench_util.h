// Helpers shared by the benchmark programs: unit conversion, the recording reporter, ratio lines
// and the run itself.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#ifdef QT_CORE_LIB
#include <QCoreApplication>
#include <QElapsedTimer>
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

// The console table, and each run's time per iteration in seconds kept for the lines printed
// after it: under "function/arguments" ("function" alone without arguments), on the CPU's or
// the wall clock; with --benchmark_repetitions the median stands for the run. Runs that
// failed are left out.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    enum class Clock { Cpu, Real };

    explicit RecordingReporter(Clock clock, OutputOptions options = OO_Defaults)
        : ConsoleReporter(options), clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) {
                name += "/" + run.run_name.args;
            }
            if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name))) {
                const double time =
                    clock_ == Clock::Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
                seconds_[name] = time / perSecond(run.time_unit);
                recorded(run);
            }
            if (median) {
                medians_.insert(name);
            }
        }
    }

    const std::map<std::string, double>& seconds() const { return seconds_; }
    std::optional<double> seconds(const std::string& name) const {
        const auto found = seconds_.find(name);
        return found != seconds_.end() ? std::optional(found->second) : std::nullopt;
    }

  protected:
    // Each run as it is kept, for the counters a benchmark reports besides its time.
    virtual void recorded(const Run& /*run*/) {}

  private:
    Clock clock_;
    std::map<std::string, double> seconds_;
    std::set<std::string> medians_;
};

// Seconds from `since` until now, for benchmarks that time their iterations themselves.
inline double secondsSince(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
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
// Runs the event loop until `done` says so, or for `timeoutMs` at most.
template <typename Done>
void runEventsUntil(Done done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The whole run of a window benchmark: a data folder of its own, so that the preferences file
// of the runs stays away from the user's, the offscreen platform unless another is asked for,
// then what `setup` makes (an application shared by every benchmark, say), kept until the
// benchmarks have run through a `Reporter` and its ratios are out. 1 for an unknown argument.
template <typename Reporter, typename Setup>
int runWindowBenchmarks(int argc, char** argv, Setup setup) {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (!initialize(argc, argv)) {
        return 1;
    }
    [[maybe_unused]] const auto kept = setup();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

// The same for benchmarks that make their applications themselves.
template <typename Reporter>
int runWindowBenchmarks(int argc, char** argv) {
    return runWindowBenchmarks<Reporter>(argc, argv, [] { return 0; });
}
#endif

}  // namespace quorvane::bench
