#pragma once
// Runs test cases of this executable in a child process at another LogPixels. Every process
// started meanwhile takes that DPI, so the calling test must run alone (RUN_SERIAL); the value is
// removed again afterwards. `expect_variable` is set to the DPI for the child.

#include <windows.h>

#include <string>

#include "toolkit/backends/win32/tests/child_process.hpp"

namespace test {

// The child's exit code, or -1 when it could not be started.
inline int run_child_at_dpi(DWORD dpi, const std::wstring& test_case, const wchar_t* expect_variable) {
    const wchar_t desktop_key[] = L"Control Panel\\Desktop";
    if (RegSetKeyValueW(HKEY_CURRENT_USER, desktop_key, L"LogPixels", REG_DWORD, &dpi, sizeof dpi) != ERROR_SUCCESS)
        return -1;
    SetEnvironmentVariableW(expect_variable, std::to_wstring(dpi).c_str());
    const int code = run_self(test_case);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, desktop_key, L"LogPixels");
    SetEnvironmentVariableW(expect_variable, nullptr);
    return code;
}

}  // namespace test
