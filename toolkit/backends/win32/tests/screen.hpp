#pragma once
// Reads back what the X display shows: `import` from ImageMagick, started as a Unix process
// (Wine runs Unix executables given by their path), so the check sees the real screen.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "toolkit/render/pixel_buffer.hpp"

namespace test {

// A name part no other capture on this machine uses at the same time: Wine numbers processes
// per wineserver, so test runs in other prefixes have the same process ids.
inline std::string unique_tag() {
    static unsigned counter = 0;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    char tag[64];
    std::snprintf(tag, sizeof tag, "%lu-%llx-%u", GetCurrentProcessId(), static_cast<unsigned long long>(now.QuadPart),
                  ++counter);
    return tag;
}

// Runs `command` with /bin/sh and waits for it. Wine does not wait for a Unix child, so the
// command leaves a marker file when it is done.
inline bool run_unix(const std::string& command) {
    char marker[128];
    std::snprintf(marker, sizeof marker, "/tmp/toolkit-win32-done-%s", unique_tag().c_str());
    const std::string windows_marker = std::string("Z:") + marker;
    DeleteFileA(windows_marker.c_str());
    std::wstring cmd = L"/bin/sh -c \"";
    for (char c : command + "; touch " + marker) cmd += wchar_t(c);
    cmd += L"\"";
    // Wine has been seen to lose this process's standard output (and the test's report with it)
    // when a child starts before anything was written there: writing nothing first keeps it.
    DWORD none = 0;
    for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) WriteFile(GetStdHandle(which), "", 0, &none, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (int i = 0; i < 2000; ++i) {
        if (GetFileAttributesA(windows_marker.c_str()) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileA(windows_marker.c_str());
            return true;
        }
        Sleep(10);
    }
    return false;
}

// The screen rectangle (x, y, w, h) as an opaque pixel buffer; empty on failure. When `png` is
// given, the capture is also written there for a look.
inline toolkit::PixelBuffer capture_screen(int x, int y, int w, int h, const std::string& png = {}) {
    char name[128];
    std::snprintf(name, sizeof name, "/tmp/toolkit-win32-capture-%s.rgb", unique_tag().c_str());
    const std::string geometry = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
                                 std::to_string(y);
    std::string command = "import -window root -crop " + geometry + " -depth 8 rgb:" + name;
    if (!png.empty()) command += " && convert -size " + std::to_string(w) + "x" + std::to_string(h) +
                                 " -depth 8 rgb:" + name + " " + png;
    toolkit::PixelBuffer out;
    if (!run_unix(command)) return out;
    std::ifstream in(std::string("Z:") + name, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileA((std::string("Z:") + name).c_str());
    if (bytes.size() != std::size_t(w) * std::size_t(h) * 3) return out;
    out.resize(w, h);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            const unsigned char* p = &bytes[(std::size_t(py) * std::size_t(w) + std::size_t(px)) * 3];
            out.row(py)[px] = 0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    return out;
}

}  // namespace test
