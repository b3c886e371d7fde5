#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <cstdio>

int main(int argc, char** argv) {
    // Unbuffered: doctest's first line goes out as the test starts, so the Wine
    // runner can tell a program that never started from one that failed, and a
    // test that dies keeps what it printed (a pipe is fully buffered on Windows).
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return doctest::Context(argc, argv).run();
}
