#pragma once
// Runs test cases of this executable in a child process, for settings that a process takes only
// when it starts.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace test {

// What run_self gives for a child that could not be started, or that did not end in time.
constexpr int CHILD_NOT_STARTED = -1;
constexpr int CHILD_HUNG = -2;

// Whether the environment variable is set and not empty. A test case that runs only in a child
// (or in a run of its own) is skipped elsewhere, not passed without a check:
//   TEST_CASE("name" * doctest::skip(!test::has_variable("VARIABLE")))
inline bool has_variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The child's exit code once it ends. A child still running after `timeout_ms` is ended and
// reported, so that no process outlives its test.
inline int run_self(const std::wstring& test_case, DWORD timeout_ms = 60000) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" \"--test-case=" + test_case + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return CHILD_NOT_STARTED;
    CloseHandle(pi.hThread);
    int result = CHILD_HUNG;
    if (WaitForSingleObject(pi.hProcess, timeout_ms) == WAIT_OBJECT_0) {
        DWORD exit_code = 1;
        GetExitCodeProcess(pi.hProcess, &exit_code);
        result = int(exit_code);
    } else {
        std::fprintf(stderr, "child test case \"%ls\" still running after %lu ms: ended\n", test_case.c_str(),
                     static_cast<unsigned long>(timeout_ms));
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 10000);
    }
    CloseHandle(pi.hProcess);
    return result;
}

}  // namespace test
