// Start-up to first frame and idle memory of shadeloom.exe beside a minimal Win32 window, from
// one launcher process (separately started launchers scatter too widely). Run by
// scripts/bench.d/startup under Wine; the baseline window is startup_minimal.exe beside this
// program, linked as shadeloom.exe is, so both images load alike.
//
// Usage: startup_bench <shadeloom.exe> <client x> <client y> [any]
//   The client point (physical px at 96 DPI) of the colour card; the first frame is the first
//   time the screen shows #FF6B35 there ("any": the first change of that screen pixel).
//   memory_bench.exe beside this program, when there, adds the breakdown of the idle figure.

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "main/tests/e2e_probe.hpp"
#include "toolkit/testing/bench.hpp"

namespace {

namespace fs = std::filesystem;
using bench_support::Clock;

constexpr COLORREF CARD = RGB(0xFF, 0x6B, 0x35);
constexpr int WIDTH = 400, HEIGHT = 450;  // startup_minimal.exe's window

struct Run {
    double ms = -1;
    double memory_mb = -1;
};

fs::path this_exe() {
    wchar_t buffer[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    return buffer;
}

// The window of the process with the title, once visible.
HWND visible_window(const wchar_t* title, DWORD pid) {
    HWND hwnd = e2e::find_window(title, pid);
    return hwnd && IsWindowVisible(hwnd) ? hwnd : nullptr;
}

double memory_mb(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc)) return -1;
    // Under Wine PrivateUsage reads 0 and PagefileUsage carries the anonymous resident memory.
    return double(std::max(pmc.PagefileUsage, pmc.PrivateUsage)) / (1024.0 * 1024.0);
}

// Starts the program, waits for its first frame at the client point, optionally samples memory
// 2 s later, then closes it.
bool g_any_change = false;

Run measure(const fs::path& exe, const std::wstring& args, const wchar_t* title, POINT point, bool memory) {
    Run run;
    HDC screen = GetDC(nullptr);
    // The window opens where the earlier run's did, so the pixel beneath is read there.
    COLORREF before = CLR_INVALID;
    const auto start = Clock::now();
    e2e::Child child = e2e::start(exe, args);
    if (!child.process) return run;
    const auto deadline = start + std::chrono::seconds(20);
    HWND hwnd = nullptr;
    while (Clock::now() < deadline) {
        if (!hwnd) hwnd = visible_window(title, child.pid);
        if (hwnd) {
            POINT p = point;
            ClientToScreen(hwnd, &p);
            const COLORREF now = GetPixel(screen, p.x, p.y);
            if (before == CLR_INVALID) before = now;
            if (now == CARD || (g_any_change && now != before)) {
                run.ms = bench_support::ms_since(start);
                break;
            }
        }
        Sleep(0);
    }
    ReleaseDC(nullptr, screen);
    if (run.ms >= 0 && memory) {
        Sleep(2000);
        run.memory_mb = memory_mb(child.process);
    }
    if (hwnd) PostMessageW(hwnd, WM_CLOSE, 0, 0);
    if (!e2e::wait_exit(child, 10000)) TerminateProcess(child.process, 1);
    return run;
}

// A copy of the program in a fresh folder: portable, an empty data folder each time.
fs::path fresh_copy(const fs::path& root, const fs::path& exe, int n, const char* settings) {
    const fs::path dir = e2e::new_folder(root, L"run" + std::to_wstring(n));
    std::error_code ec;
    fs::copy_file(exe, dir / "shadeloom.exe", ec);
    if (settings) {
        if (FILE* f = _wfopen((dir / "settings.toml").c_str(), L"wb")) {
            std::fputs(settings, f);
            std::fclose(f);
        }
    }
    return dir / "shadeloom.exe";
}

// memory_bench.exe's line, run from a fresh folder of its own; empty when it is missing or fails.
std::string memory_breakdown(const fs::path& root, double minimal_mb) {
    const fs::path bench = this_exe().parent_path() / L"memory_bench.exe";
    std::error_code ec;
    if (!fs::exists(bench, ec)) return {};
    const fs::path dir = e2e::new_folder(root, L"breakdown");
    fs::copy_file(bench, dir / L"memory_bench.exe", ec);
    e2e::Child child = e2e::start(dir / L"memory_bench.exe", std::to_wstring(minimal_mb));
    if (!child.process) return {};
    if (!e2e::wait_exit(child, 20000)) return {};
    std::string out = e2e::error_output(child);
    const std::size_t at = out.find("startup/memory-breakdown:");
    if (at == std::string::npos) return {};
    out = out.substr(at);
    return out.substr(0, out.find_first_of("\r\n"));
}

// A failed run gives -1 and is left out; -1 when every run failed.
double median(std::vector<double> v) {
    std::erase_if(v, [](double x) { return x < 0; });
    return v.empty() ? -1 : bench_support::median(std::move(v));
}

}  // namespace

int wmain(int argc, wchar_t** argv);
int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_bench <shadeloom.exe> <client x> <client y>\n");
        return 2;
    }
    const fs::path exe = argv[1];
    const POINT card{_wtoi(argv[2]), _wtoi(argv[3])};
    g_any_change = argc >= 5 && std::wstring(argv[4]) == L"any";
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const fs::path root = fs::path(temp) / L"shadeloom-startup-bench";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);

    const fs::path minimal_exe = this_exe().parent_path() / L"startup_minimal.exe";
    if (!fs::exists(minimal_exe, ec)) {
        std::fprintf(stderr, "startup_bench: no startup_minimal.exe beside this program\n");
        return 2;
    }

    const int runs = 10;
    std::vector<double> ours, minimal, our_mem, minimal_mem;
    for (int i = 0; i <= runs; ++i) {  // run 0 is the discarded warm-up
        const Run a = measure(fresh_copy(root, exe, i, nullptr), L"", L"Shadeloom", card, true);
        const Run b = measure(minimal_exe, L"", L"Minimal", POINT{WIDTH / 2, HEIGHT / 2}, true);
        if (i == 0) continue;
        ours.push_back(a.ms);
        minimal.push_back(b.ms);
        our_mem.push_back(a.memory_mb);
        minimal_mem.push_back(b.memory_mb);
    }
    const Run ko = measure(fresh_copy(root, exe, 99, "language = \"ko\"\n"), L"", L"Shadeloom", card, true);

    const double x = median(ours), y = median(minimal);
    std::printf("startup/first-paint: shadeloom %.1f ms, minimal %.1f ms, ratio %.2f\n", x, y, y > 0 ? x / y : -1.0);
    std::printf("startup/memory-idle: shadeloom %.1f MB, minimal %.1f MB\n", median(our_mem), median(minimal_mem));
    std::printf("startup/memory-idle-ko: shadeloom %.1f MB\n", ko.memory_mb);
    const std::string breakdown = memory_breakdown(root, median(minimal_mem));
    if (!breakdown.empty()) std::printf("%s\n", breakdown.c_str());
    fs::remove_all(root, ec);
    return x > 0 && y > 0 ? 0 : 1;
}
