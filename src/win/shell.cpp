#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "toolkit/backends/win32/utf16.hpp"
#include "win/winutil.hpp"

namespace shadeloom {

namespace {

// ShellExecuteW may hand the call to COM-based handlers, which need the thread in an apartment.
// The program's UI thread is already one (the platform makes it one): there the call answers
// S_FALSE, which still counts a reference, and it is given back at once so that the platform's
// own uninitialisation ends the apartment. Any other thread joins one here once and stays.
void ensure_com() {
    thread_local bool joined = false;
    if (joined) return;
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (result == S_FALSE) {
        CoUninitialize();
    } else if (SUCCEEDED(result)) {
        joined = true;
    }
}

void open_wide(const wchar_t* target) {
    ensure_com();
    ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

void shell_open(std::string_view link) { open_wide(toolkit::win32::to_utf16(link).c_str()); }

void shell_open(const std::filesystem::path& folder) { open_wide(folder.c_str()); }

}  // namespace shadeloom
