// The benchmark program: runs the benchmarks, measures memory in child processes, and prints
// every measure as a ratio against its floor from the same run.
#include "bench/harness.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <filesystem>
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

// Keeps the time per iteration, in seconds, of every benchmark: that of the fastest
// repetition where there are several, otherwise the single run's.
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so that a log or a pipe gets plain text.
    explicit CollectingReporter(bool colour)
        : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular)
    {
    }

    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !fastest))
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            if (fastest || !seconds.count(name))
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

// A row of two times, shown in `unit` ("ms" or "us"), when both benchmarks have run.
void addTimeRow(std::vector<Row> &rows, const CollectingReporter &reporter,
                const std::string &measure, const std::string &subject, const std::string &floor,
                double target, const std::string &unit = "ms")
{
    auto s = reporter.seconds.find(subject);
    auto f = reporter.seconds.find(floor);
    if (s == reporter.seconds.end() || f == reporter.seconds.end())
        return;
    double scale = unit == "us" ? 1e6 : 1e3;
    rows.push_back(
        {measure, unit, s->second * scale, f->second * scale, s->second / f->second, target});
}

// The offscreen platform says for every new window that it cannot propagate size hints,
// which says nothing about what is measured; every other message passes.
QtMessageHandler previousHandler = nullptr;

void filterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith("This plugin does not support propagateSizeHints"))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

int coreCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    return 0;
}

void printSummary(FILE *out, const std::vector<Row> &rows)
{
    std::fprintf(out, "\nMachine: %d cores (nproc)\n\n", coreCount());
    std::fprintf(out, "| Measure | korvo | floor | ratio | target | |\n");
    std::fprintf(out, "|---|---:|---:|---:|---:|---|\n");
    for (const Row &row : rows)
        std::fprintf(out, "| %s | %.1f %s | %.1f %s | %.2f | <= %.1f | %s |\n", row.measure.c_str(),
                     row.subject, row.unit.c_str(), row.floor, row.unit.c_str(), row.ratio,
                     row.target, row.ratio <= row.target ? "met" : "MISSED");
}

struct Options {
    bool memory = true;
    bool verbose = false;
};

// Takes the program's own options out of the argument list before the benchmark library
// sees them: --no-memory skips the memory measure, --verbose keeps the controller's lines.
Options takeOwnOptions(int &argc, char **argv)
{
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--no-memory") == 0)
            options.memory = false;
        else if (std::strcmp(argv[i], "--verbose") == 0)
            options.verbose = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return options;
}

// The results go to a copy of standard output; unless asked for, standard output itself
// then goes nowhere, since the controller prints a line for everything it does.
FILE *takeReportStream(bool verbose)
{
    std::fflush(stdout);
    FILE *report = fdopen(dup(STDOUT_FILENO), "w");
    if (!verbose) {
        FILE *discard = std::freopen("/dev/null", "w", stdout);
        (void)discard;
    }
    return report;
}

} // namespace

benchmark::internal::Benchmark *benchConfigure(benchmark::internal::Benchmark *bench,
                                               benchmark::TimeUnit unit, int repetitions,
                                               double minSeconds)
{
    return bench->Unit(unit)
        ->UseRealTime()
        ->MinTime(minSeconds)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double> &times) {
            return *std::min_element(times.begin(), times.end());
        });
}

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
    char scratch[] = "/tmp/korvo-bench-XXXXXX";
    if (!mkdtemp(scratch))
        benchFail("cannot make a scratch directory");
    std::string configHome = std::string(scratch) + "/config";
    std::string runtimeDir = std::string(scratch) + "/runtime";
    std::filesystem::create_directory(configHome);
    std::filesystem::create_directory(runtimeDir);
    std::filesystem::permissions(runtimeDir, std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    // The covers' cache too stays out of the user's folder.
    setenv("XDG_CACHE_HOME", (std::string(scratch) + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);

    Options options = takeOwnOptions(argc, argv);
    bool colour = isatty(STDOUT_FILENO);
    FILE *report = takeReportStream(options.verbose);
    __gnu_cxx::stdio_filebuf<char> reportBuffer(report, std::ios::out);
    std::ostream reportStream(&reportBuffer);

    // The repetitions of all benchmarks run in a shuffled order, so that a measure and its
    // floor meet the same spells of the machine's other work rather than one after the other;
    // an option given on the command line comes after this one and wins.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    args.push_back(nullptr);
    int argCount = argc + 1;
    char **arguments = args.data();

    previousHandler = qInstallMessageHandler(filterMessages);
    QApplication app(argCount, arguments);
    benchmark::Initialize(&argCount, arguments);
    if (benchmark::ReportUnrecognizedArguments(argCount, arguments))
        return 2;
    registerReadingBenchmarks();
    registerViewBenchmarks();

    CollectingReporter reporter(colour);
    reporter.SetOutputStream(&reportStream);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchReleaseAll();
    reportStream.flush();

    std::vector<Row> rows;
    auto reading = reporter.seconds.find("B1_read/mpdNextEntity");
    auto readingFloor = reporter.seconds.find("B1_read/floor_recv_memchr");
    if (reading != reporter.seconds.end() && readingFloor != reporter.seconds.end())
        rows.push_back({"B1 reading 100,000 songs", "MB/s",
                        throughput(reading->second, benchPlaylistBytes()),
                        throughput(readingFloor->second, benchPlaylistBytes()),
                        reading->second / readingFloor->second, 4.0});
    addTimeRow(rows, reporter, "B2 updatePlaylist, 10,000 songs", "B2_view/updatePlaylist/10000",
               "B2_view/floor_bare_list/10000", 1.5);
    addTimeRow(rows, reporter, "B2 updatePlaylist, 100,000 songs", "B2_view/updatePlaylist/100000",
               "B2_view/floor_bare_list/100000", 1.5);
    addTimeRow(rows, reporter, "B3 updateStatus tick, 100,000 vs 10 entries",
               "B3_tick/updateStatus/100000", "B3_tick/updateStatus/10", 1.2, "us");
    if (options.memory) {
        long program = benchMemoryOfProgram(BenchLargePlaylist);
        long bare = benchMemoryOfBareList(BenchLargePlaylist);
        if (program > 0 && bare > 0)
            rows.push_back({"B4 peak memory, 100,000 songs", "MB", program / 1024.0, bare / 1024.0,
                            (double)program / bare, 1.5});
        else
            std::fprintf(report, "The memory measure failed (program %ld kB, bare list %ld kB)\n",
                         program, bare);
    }
    printSummary(report, rows);
    std::fflush(report);
    benchmark::Shutdown();
    std::filesystem::remove_all(scratch);
    return 0;
}
