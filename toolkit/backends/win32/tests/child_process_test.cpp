// The child-process helper of the Wine tests: a child that hangs must not outlive its test.

#include <doctest/doctest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "toolkit/backends/win32/tests/child_process.hpp"

namespace {

// Named, so it exists exactly as long as a process holds it.
constexpr const wchar_t* ALIVE_EVENT = L"Local\\shadeloom-child-process-test-alive";

bool alive_event_exists() {
    HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, ALIVE_EVENT);
    if (!event) return false;
    CloseHandle(event);
    return true;
}

}  // namespace

// Runs only in the child that the next test starts.
TEST_CASE("a child that hangs" * doctest::skip(!test::has_variable("CHILD_PROCESS_TEST_HANG"))) {
    CreateEventW(nullptr, TRUE, TRUE, ALIVE_EVENT);
    Sleep(INFINITE);
}

TEST_CASE("a child test case that hangs is ended and reported as a failure") {
    REQUIRE_FALSE(alive_event_exists());
    std::atomic<bool> done{false}, seen{false};
    std::thread watch([&] {
        while (!done && !seen) {
            seen = alive_event_exists();
            Sleep(20);
        }
    });
    SetEnvironmentVariableW(L"CHILD_PROCESS_TEST_HANG", L"1");
    const int code = test::run_self(L"a child that hangs", 10000);
    SetEnvironmentVariableW(L"CHILD_PROCESS_TEST_HANG", nullptr);
    done = true;
    watch.join();
    REQUIRE(seen);  // the child ran and was hanging
    CHECK(code == test::CHILD_HUNG);
    CHECK(code != 0);
    CHECK_FALSE(alive_event_exists());
}
