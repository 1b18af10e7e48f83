// The benchmark program: runs the benchmarks, measures memory in child processes, and prints
// every measure as a ratio against its floor from the same run.
#include "bench/harness.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace
{

std::vector<std::function<void()>> &releases()
{
    static std::vector<std::function<void()>> list;
    return list;
}

// Keeps the time per iteration, in seconds, of every benchmark: the median over the
// repetitions where there are several, otherwise the single run's.
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so that a log or a pipe gets plain text.
    CollectingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median))
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            if (median || !seconds.count(name))
                seconds[name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

struct Row {
    std::string measure;
    std::string unit;
    double subject;
    double floor;
    double ratio;
    double target;
};

// Megabytes per second of a 100,000-song answer read in `seconds`.
double throughput(double seconds, double bytes)
{
    return bytes / seconds / 1e6;
}

void addTimeRow(std::vector<Row> &rows, const CollectingReporter &reporter,
                const std::string &measure, const std::string &subject, const std::string &floor,
                double target)
{
    auto s = reporter.seconds.find(subject);
    auto f = reporter.seconds.find(floor);
    if (s == reporter.seconds.end() || f == reporter.seconds.end())
        return;
    rows.push_back(
        {measure, "ms", s->second * 1e3, f->second * 1e3, s->second / f->second, target});
}

int coreCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    return 0;
}

void printSummary(const std::vector<Row> &rows)
{
    std::printf("\nMachine: %d cores (nproc)\n\n", coreCount());
    std::printf("| Measure | korvo | floor | ratio | target | |\n");
    std::printf("|---|---:|---:|---:|---:|---|\n");
    for (const Row &row : rows)
        std::printf("| %s | %.1f %s | %.1f %s | %.2f | <= %.1f | %s |\n", row.measure.c_str(),
                    row.subject, row.unit.c_str(), row.floor, row.unit.c_str(), row.ratio,
                    row.target, row.ratio <= row.target ? "met" : "MISSED");
}

// Takes the program's own options out of the argument list before the benchmark library
// sees them; returns whether the memory measure is wanted.
bool takeOwnOptions(int &argc, char **argv)
{
    bool memory = true;
    int kept = 1;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--no-memory") == 0)
            memory = false;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return memory;
}

} // namespace

void benchAtEnd(std::function<void()> release)
{
    releases().push_back(std::move(release));
}

void benchReleaseAll()
{
    while (!releases().empty()) {
        std::function<void()> release = std::move(releases().back());
        releases().pop_back();
        release();
    }
}

void benchFail(const std::string &what)
{
    std::fprintf(stderr, "benchmark failed: %s\n", what.c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--bare-list-child") == 0)
        return benchBareListChild(std::atoi(argv[2]));

    // Widgets are measured without a display, and the controller must not read or write
    // the settings of whoever runs the benchmarks.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char configHome[] = "/tmp/korvo-bench-XXXXXX";
    if (!mkdtemp(configHome))
        benchFail("cannot make a settings directory");
    setenv("XDG_CONFIG_HOME", configHome, 1);

    bool memory = takeOwnOptions(argc, argv);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    registerReadingBenchmarks();
    registerViewBenchmarks();

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchReleaseAll();

    std::vector<Row> rows;
    auto reading = reporter.seconds.find("B1_read/mpdNextEntity");
    auto readingFloor = reporter.seconds.find("B1_read/floor_recv_memchr");
    if (reading != reporter.seconds.end() && readingFloor != reporter.seconds.end())
        rows.push_back({"B1 reading 100,000 songs", "MB/s",
                        throughput(reading->second, benchPlaylistBytes()),
                        throughput(readingFloor->second, benchPlaylistBytes()),
                        reading->second / readingFloor->second, 5.0});
    addTimeRow(rows, reporter, "B2 updatePlaylist, 10,000 songs", "B2_view/updatePlaylist/10000",
               "B2_view/floor_bare_list/10000", 1.5);
    addTimeRow(rows, reporter, "B2 updatePlaylist, 100,000 songs", "B2_view/updatePlaylist/100000",
               "B2_view/floor_bare_list/100000", 1.5);
    addTimeRow(rows, reporter, "B3 updateStatus tick, 100,000 vs 10 entries",
               "B3_tick/updateStatus/100000", "B3_tick/updateStatus/10", 1.2);
    if (memory) {
        long program = benchMemoryOfProgram(BenchLargePlaylist);
        long bare = benchMemoryOfBareList(BenchLargePlaylist);
        if (program > 0 && bare > 0)
            rows.push_back({"B4 peak memory, 100,000 songs", "MB", program / 1024.0, bare / 1024.0,
                            (double)program / bare, 1.5});
        else
            std::printf("The memory measure failed (program %ld kB, bare list %ld kB)\n", program,
                        bare);
    }
    printSummary(rows);
    benchmark::Shutdown();
    return 0;
}
