#pragma once
// Runs test cases of this executable in a child process, for settings that a process takes only
// when it starts.

#include <windows.h>

#include <string>

namespace test {

// The child's exit code once it ends (within a minute), or -1 when it could not be started.
inline int run_self(const std::wstring& test_case) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" \"--test-case=" + test_case + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD exit_code = 1;
    GetExitCodeProcess(pi.hProcess, &exit_code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return int(exit_code);
}

}  // namespace test
