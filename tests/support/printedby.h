// What a step writes on standard output, for the tests that hold it to the exact lines.
#ifndef KORVO_TESTS_SUPPORT_PRINTEDBY_H
#define KORVO_TESTS_SUPPORT_PRINTEDBY_H

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// Runs `step` with standard output captured and returns what it printed.
inline std::string printedBy(const std::function<void()> &step)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    step();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

#endif
