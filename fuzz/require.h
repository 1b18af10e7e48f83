// The fuzz targets' check: a broken rule aborts, which the fuzzer reports with the input.
#ifndef KORVO_FUZZ_REQUIRE_H
#define KORVO_FUZZ_REQUIRE_H

#include <cstdio>
#include <cstdlib>

#define REQUIRE(condition)                                                                         \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "broken invariant: %s\n", #condition);                                 \
            abort();                                                                               \
        }                                                                                          \
    } while (0)

#endif
