#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "win/winutil.hpp"

namespace shadeloom {

namespace {

// ShellExecuteW may hand the call to COM-based handlers. The program's UI thread is already a
// single-threaded apartment (the platform makes it one); any other thread joins one here once.
// Another apartment mode already chosen is fine, and nothing here ever uninitialises it.
void ensure_com() {
    thread_local bool done = false;
    if (!done) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        done = true;
    }
}

void open_wide(const wchar_t* target) {
    ensure_com();
    ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

void shell_open(std::string_view link) { open_wide(to_wide(link).c_str()); }

void shell_open(const std::filesystem::path& folder) { open_wide(folder.c_str()); }

}  // namespace shadeloom
