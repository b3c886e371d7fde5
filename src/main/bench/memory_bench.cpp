// The idle memory of the program broken down by what holds it: the same start-up as shadeloom.exe
// (app_start on the Win32 platform with the Windows services) inside this process, measured at
// its phases. Started by startup_bench from a fresh folder, with the minimal window's idle figure;
// prints its line on the error output, which the launcher reads.
//
// Usage: memory_bench <minimal MB>
//   image and libraries: PagefileUsage on entry (program image, system libraries) less the minimal
//                        window's idle figure
//   languages:           heap held by reading the stored state and the languages
//   elements:            the element objects (the toolkit's count of their bytes)
//   bindings:            the rest of the heap app_start leaves: binding targets, dependency links,
//                        models, texts, the host window
//   surfaces:            the large writable regions that the first frames add (window buffers)
//   glyphs:              the glyph cache
//   text:                other heap of the first frames: laid out texts, faces
//   heap overhead:       the C runtime heap's committed bytes beyond its busy blocks
//   other:               the rest of PagefileUsage (the system's own font and window objects, the
//                        C heap's blocks that operator new did not make)

#include <windows.h>
#include <malloc.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "main/app.hpp"
#include "main/services_win32.hpp"
#include "main/startup.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/core/timer.hpp"
#include "toolkit/elements/element.hpp"
#include "toolkit/testing/bench.hpp"
#include "toolkit/text/text_engine.hpp"

namespace {

using bench_support::large_live_bytes;
using bench_support::LARGE_BLOCK;
using bench_support::live_bytes;

double pagefile_bytes() {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc))
        return 0;
    // Under Wine PrivateUsage reads 0 and PagefileUsage carries the anonymous resident memory.
    return double(std::max(pmc.PagefileUsage, pmc.PrivateUsage));
}

// Committed writable regions of at least LARGE_BLOCK bytes outside images, by base address.
std::map<std::uintptr_t, std::size_t> large_regions() {
    std::map<std::uintptr_t, std::size_t> out;
    MEMORY_BASIC_INFORMATION m;
    for (const char* a = nullptr; VirtualQuery(a, &m, sizeof m) == sizeof m;
         a = static_cast<const char*>(m.BaseAddress) + m.RegionSize) {
        const bool writable = (m.Protect & (PAGE_READWRITE | PAGE_WRITECOPY)) != 0;
        if (m.State == MEM_COMMIT && m.Type != MEM_IMAGE && writable && m.RegionSize >= LARGE_BLOCK)
            out[reinterpret_cast<std::uintptr_t>(m.BaseAddress)] = m.RegionSize;
    }
    return out;
}

// The C runtime heap's committed bytes beyond its busy blocks (headers, free space); large
// blocks, outside its regions, are left out.
double heap_overhead() {
    const HANDLE heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    std::size_t committed = 0, busy = 0;
    if (!heap || !HeapLock(heap)) return 0;
    PROCESS_HEAP_ENTRY e{};
    while (HeapWalk(heap, &e)) {
        if (e.wFlags & PROCESS_HEAP_REGION)
            committed += e.Region.dwCommittedSize;
        else if ((e.wFlags & PROCESS_HEAP_ENTRY_BUSY) && e.cbData < LARGE_BLOCK)
            busy += e.cbData;
    }
    HeapUnlock(heap);
    return committed > busy ? double(committed - busy) : 0;
}

std::filesystem::path exe_folder() {
    wchar_t buffer[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    return std::filesystem::path(buffer).parent_path();
}

constexpr double MB = 1024.0 * 1024.0;

}  // namespace

int wmain(int argc, wchar_t** argv);
int wmain(int argc, wchar_t** argv) {
    const double entry = pagefile_bytes();
    const double minimal = argc >= 2 ? _wtof(argv[1]) * MB : 0;
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

    // What app_start reads first, read here once more for its weight (the heap keeps the space
    // for app_start's own reading).
    std::size_t languages = 0;
    {
        const std::size_t before = live_bytes();
        const auto appdata = shadeloom::appdata_folder();
        const std::filesystem::path dir = exe_folder();
        const shadeloom::StoredState stored =
            shadeloom::load_stored_state(dir, shadeloom::choose_data_dir(dir, appdata), false, "en-US");
        languages = live_bytes() - before;
    }

    toolkit::Win32Platform platform;
    const std::size_t heap_before = live_bytes();
    auto started = shadeloom::app_start(shadeloom::make_win32_services(), platform, {false});
    auto* app = std::get_if<shadeloom::App>(&started);
    if (!app) {
        std::fprintf(stderr, "memory_bench: %s\n", std::get<std::string>(started).c_str());
        return 1;
    }
    const std::size_t heap_started = live_bytes(), large_started = large_live_bytes();
    const std::size_t elements = toolkit::Element::live_bytes();
    const auto regions_started = large_regions();

    // The start-up bench samples 2 s after the first frame, which comes within about 0.3 s.
    toolkit::Timer::single_shot(std::chrono::milliseconds(2300), [&] {
        const double total = pagefile_bytes();
        std::size_t surfaces = 0;
        for (const auto& [base, size] : large_regions())
            if (!regions_started.contains(base)) surfaces += size;
        const toolkit::TextEngine* engine = platform.text_engine();
        const std::size_t glyphs = engine ? engine->stats().cache_bytes : 0;
        const double heap_paint = double(live_bytes() - large_live_bytes()) - double(heap_started - large_started);
        const double bindings = double(heap_started - heap_before) - double(elements) - double(languages);
        const double image = entry - minimal;
        const double text = heap_paint - double(glyphs);
        const double overhead = heap_overhead();
        const double other = total - minimal - image - double(languages) - double(elements) - bindings -
                             double(surfaces) - double(glyphs) - text - overhead;
        std::fprintf(stderr,
                     "startup/memory-breakdown: image and libraries %.2f MB, languages %.2f MB, elements %.2f MB, "
                     "bindings %.2f MB, surfaces %.2f MB, glyphs %.2f MB, text %.2f MB, heap overhead %.2f MB, "
                     "other %.2f MB (%.1f MB above the minimal window, total %.1f MB)\n",
                     image / MB, double(languages) / MB, double(elements) / MB, bindings / MB, double(surfaces) / MB,
                     double(glyphs) / MB, text / MB, overhead / MB, other / MB, (total - minimal) / MB, total / MB);
        std::fflush(stderr);
        platform.event_loop().quit();
    });
    shadeloom::app_run(*app);
    return shadeloom::app_finish(*app);
}
