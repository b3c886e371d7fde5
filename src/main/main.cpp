// Shadeloom's entry point: DPI awareness, the tray marker and the single instance, then the
// application core on the Win32 toolkit platform.

#include <windows.h>
#include <shellapi.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "main/app.hpp"
#include "main/services_win32.hpp"
#include "main/startup.hpp"
#include "toolkit/backends/win32/window.hpp"

namespace {

// All arguments, the program's path included (wWinMain's own leave it out).
std::vector<std::u16string> command_line_arguments() {
    std::vector<std::u16string> args;
    int count = 0;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
        LocalFree(argv);
    }
    return args;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Refused by older systems (and Wine 8): the manifest's awareness then holds.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const std::vector<std::u16string> args = command_line_arguments();
    const bool tray_start = shadeloom::has_tray_marker(args);
    if (shadeloom::claim_single_instance() == shadeloom::InstanceRole::Other) return 0;
    toolkit::Win32Platform platform;
    return shadeloom::app_main(shadeloom::make_win32_services(), platform, {tray_start}, std::cerr);
}
