// Shared pieces of the benchmark program: fixture clean-up and the summary of ratios.
#ifndef KORVO_BENCH_HARNESS_H
#define KORVO_BENCH_HARNESS_H

#include <benchmark/benchmark.h>
#include <functional>
#include <string>

// Fixtures live across the runs of a benchmark and are torn down, in reverse order of
// registration, before the application object goes away.
void benchAtEnd(std::function<void()> release);
void benchReleaseAll();

// The playlist sizes that the benchmarks use.
enum { BenchLargePlaylist = 100000, BenchMediumPlaylist = 10000, BenchSmallPlaylist = 10 };

// The size in bytes of the 100,000-song answer that the reading benchmarks serve.
double benchPlaylistBytes();

// Sets up a registered benchmark as all of them are run: wall-clock time in `unit`, several
// repetitions of at least `minSeconds` each, and only their statistics reported, among them
// the fastest repetition, which the summary uses because interference only ever slows a run.
benchmark::internal::Benchmark *benchConfigure(benchmark::internal::Benchmark *bench,
                                               benchmark::TimeUnit unit, int repetitions,
                                               double minSeconds);

// Registration of each group of benchmarks.
void registerReadingBenchmarks();
void registerViewBenchmarks();

// The memory measure: peak resident memory of a child process, in kB, or -1 on failure.
long benchMemoryOfProgram(int songs);
long benchMemoryOfBareList(int songs);
// The child side of benchMemoryOfBareList; returns the process's exit code.
int benchBareListChild(int songs);

// Fails the benchmark run loudly: a benchmark that measures a broken exchange is worthless.
[[noreturn]] void benchFail(const std::string &what);

#endif
