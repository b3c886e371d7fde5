// Fonts from the system through GDI, under Wine with Debian's fonts: coverage-checked fallbacks,
// lazy loading, memory, and our rendering beside GDI's for the same string.
#include <doctest/doctest.h>

#include <windows.h>
#include <psapi.h>

#include <string>

#include "toolkit/backends/win32/tests/pump.hpp"
#include "toolkit/backends/win32/utf16.hpp"
#include "toolkit/render/canvas.hpp"
#include "toolkit/text/gdi_font_source.hpp"
#include "toolkit/text/text_engine.hpp"
#include "toolkit/text/utf8.hpp"

using namespace toolkit;

namespace {

std::size_t private_bytes() {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc);
    // Wine leaves PrivateUsage at zero; its PagefileUsage is the same commit charge.
    return std::max<std::size_t>(pmc.PrivateUsage, pmc.PagefileUsage);
}

const std::string ENGLISH = "Pick a colour  #FF6B35  rgb(255, 107, 53)";
const std::string SYMBOLS = "\xE2\x89\x88 \xE2\x98\x85 \xC3\x97 \xC2\xB7 \xE2\x80\xA6";
const std::string CJK = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE4\xB8\xAD\xE6\x96\x87";

// One line drawn by GDI into a white 32-bit DIB, as the system draws it.
PixelBuffer gdi_line(const std::string& text, const wchar_t* family, int px, int width, int height) {
    PixelBuffer out(width, height);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old_bmp = SelectObject(dc, bmp);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font = CreateFontW(-px, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0, ANTIALIASED_QUALITY,
                             0, family);
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x11, 0x12, 0x14));
    std::wstring w = toolkit::win32::to_utf16(text);
    TextOutW(dc, 4, 2, w.c_str(), int(w.size()));
    GdiFlush();
    auto* p = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.row(y)[x] = p[y * width + x] | 0xFF000000u;
    SelectObject(dc, old_font);
    SelectObject(dc, old_bmp);
    DeleteObject(font);
    DeleteObject(bmp);
    DeleteDC(dc);
    return out;
}

// Leftmost and rightmost columns with ink.
std::pair<int, int> ink_span(const PixelBuffer& b) {
    int lo = b.width(), hi = -1;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y).r < 160) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

}  // namespace

TEST_CASE("system fonts: lazy faces, coverage-checked fallbacks, memory") {
    std::size_t at_start = private_bytes();
    auto source = make_gdi_font_source();
    TextEngine engine(source);
    const TextStyle ui{"Segoe UI", 13, 400};

    TextLayout english = engine.layout(ENGLISH, ui);
    CHECK(source->faces_opened() == 1);
    for (const auto& g : english.glyphs()) CHECK(g.id != 0);
    PixelBuffer frame(480, 120);
    {
        Canvas c(frame, 1);
        c.fill_rect({0, 0, 480, 120}, Color::white());
        c.draw_text(english, {4, 4}, Color::black());
    }
    std::size_t after_english = private_bytes();

    TextLayout symbols = engine.layout(SYMBOLS, ui);
    TextLayout cjk = engine.layout(CJK, ui);
    for (const TextLayout* l : {&symbols, &cjk}) {
        for (const auto& g : l->glyphs()) {
            INFO("character at byte ", g.byte, " of ", l->text());
            CHECK(g.id != 0);
        }
    }
    {
        Canvas c(frame, 1);
        c.draw_text(symbols, {4, 30}, Color::black());
        c.draw_text(cjk, {4, 56}, Color::black());
    }
    std::size_t after_cjk = private_bytes();
    // Installed fonts the registry lists are mapped from their files, not copied.
    for (const TextLayout* l : {&english, &symbols, &cjk}) {
        for (const auto& f : l->fonts()) {
            MESSAGE("face ", f.face->family_name(), " #", f.face->index(), f.face->blob()->is_mapped() ? " mapped" : " copied",
                    ", ", f.face->blob()->bytes().size() / 1024, " KiB");
            // The packages installed for the tests are listed with their paths; Wine's own
            // stand-ins may have no file to map. Wine does not always answer the same way for
            // a collection (seen with other tests running beside this one), so a copy only warns.
            const std::string& family = f.face->family_name();
            if (family == "DejaVu Sans") CHECK(f.face->blob()->is_mapped());
            if (family == "WenQuanYi Micro Hei") WARN(f.face->blob()->is_mapped());
        }
    }
    MESSAGE("private bytes: start ", at_start / 1024, " KiB, English scene ", after_english / 1024,
            " KiB, with CJK ", after_cjk / 1024, " KiB; faces open ", source->faces_opened());
    frame.write_png("gdi-font-scene.png");

    // A weight the family lacks comes back emboldened or as the bold face, never lighter.
    TextLayout bold = engine.layout("Shadeloom", {"Segoe UI", 13, 600});
    REQUIRE(bold.fonts().size() == 1);
    CHECK((bold.fonts()[0].face->weight() >= 600 || bold.fonts()[0].embolden > 0));
}

TEST_CASE("a monospace family is fixed-pitch even where the system lacks it") {
    auto source = make_gdi_font_source();
    TextEngine engine(source);
    TextLayout narrow = engine.layout("iiiiii", {"Consolas", 11, 400});
    TextLayout wide = engine.layout("WWWWWW", {"Consolas", 11, 400});
    REQUIRE(narrow.fonts().size() == 1);
    MESSAGE("Consolas comes as ", narrow.fonts()[0].face->family_name());
    CHECK(narrow.width() > 0);
    CHECK(narrow.width() == doctest::Approx(wide.width()));
}

TEST_CASE("our text beside the system's own rendering") {
    auto source = make_gdi_font_source();
    TextEngine engine(source);
    const int px = 13, width = 420, height = 22;
    const std::string lines[] = {ENGLISH, "Settings  Values  Harmony  Library", CJK};
    PixelBuffer sheet(width * 2, height * 3);
    sheet.fill(Color::white());
    for (int i = 0; i < 3; ++i) {
        PixelBuffer system = gdi_line(lines[i], L"Segoe UI", px, width, height);
        PixelBuffer ours(width, height);
        ours.fill(Color::white());
        Canvas c(ours, 1);
        c.draw_text(engine.layout(lines[i], {"Segoe UI", float(px), 400}), {4, 2}, Color::from_rgb(0x111214));
        for (int y = 0; y < height; ++y) {
            std::copy_n(system.row(y), width, sheet.row(i * height + y));
            std::copy_n(ours.row(y), width, sheet.row(i * height + y) + width);
        }
        if (i < 2) {
            // Same face, same size: the ink spans agree within a few per cent.
            auto [s0, s1] = ink_span(system);
            auto [o0, o1] = ink_span(ours);
            INFO(lines[i], ": system ", s0, "..", s1, ", ours ", o0, "..", o1);
            CHECK(std::abs(s0 - o0) <= 2);
            CHECK(std::abs((s1 - s0) - (o1 - o0)) <= (s1 - s0) / 20 + 2);
        }
    }
    CHECK(sheet.write_png("gdi-vs-ours.png"));
}

namespace {

// The comparison sheet on screen: GDI draws its half straight into the window, ours is blitted.
struct Sheet {
    const std::string* lines;
    int count, width, height;
    const PixelBuffer* ours;
};

LRESULT CALLBACK sheet_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wp, lp);
    auto* sheet = reinterpret_cast<const Sheet*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all{0, 0, sheet->width * 2, sheet->height * sheet->count};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0,
                             ANTIALIASED_QUALITY, 0, L"Segoe UI");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x11, 0x12, 0x14));
    for (int i = 0; i < sheet->count; ++i) {
        std::wstring w = toolkit::win32::to_utf16(sheet->lines[i]);
        TextOutW(dc, 4, i * sheet->height + 2, w.c_str(), int(w.size()));
    }
    SelectObject(dc, old);
    DeleteObject(font);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), sheet->ours->width(), -sheet->ours->height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SetDIBitsToDevice(dc, sheet->width, 0, DWORD(sheet->ours->width()), DWORD(sheet->ours->height()), 0, 0, 0,
                      UINT(sheet->ours->height()), sheet->ours->pixels().data(), &bi, DIB_RGB_COLORS);
    EndPaint(hwnd, &ps);
    return 0;
}

// The screen's pixels of a rectangle, as a screenshot has them.
PixelBuffer capture(RECT r) {
    int w = r.right - r.left, h = r.bottom - r.top;
    PixelBuffer out(w, h);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    auto* p = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.row(y)[x] = p[y * w + x] | 0xFF000000u;
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return out;
}

}  // namespace

TEST_CASE("a screenshot of the system's text window beside ours") {
    auto source = make_gdi_font_source();
    TextEngine engine(source);
    const std::string lines[] = {ENGLISH, "Settings  Values  Harmony  Library", CJK + "  " + SYMBOLS};
    const int width = 420, height = 22, count = 3;
    PixelBuffer ours(width, height * count);
    ours.fill(Color::white());
    {
        Canvas c(ours, 1);
        for (int i = 0; i < count; ++i)
            c.draw_text(engine.layout(lines[i], {"Segoe UI", 13, 400}), {4, float(i * height + 2)}, Color::from_rgb(0x111214));
    }
    Sheet sheet{lines, count, width, height, &ours};
    WNDCLASSW wc{};
    wc.lpfnWndProc = sheet_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ToolkitTextSheet";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP, 0, 0, width * 2, height * count, nullptr,
                                nullptr, wc.hInstance, nullptr);
    REQUIRE(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&sheet));
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    RECT r;
    GetWindowRect(hwnd, &r);
    // The X server maps the window a moment later; wait for its white background to show.
    PixelBuffer shot;
    const bool shown = test::pump_messages_until(
        [&] {
            shot = capture(r);
            return shot.pixel(1, 1) == Color::white() && shot.pixel(width + 1, 1) == Color::white();
        },
        test::PATIENCE, std::chrono::milliseconds(50));
    CHECK_MESSAGE(shown, "the text window did not show");
    CHECK(shot.write_png("gdi-vs-ours-screen.png"));
    DestroyWindow(hwnd);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

TEST_CASE("a missing monospace family falls back to a fixed-pitch face") {
    auto source = make_gdi_font_source();
    TextEngine engine(source);
    for (const char* family : {"Consolas", "Cascadia Mono", "Lucida Console"}) {
        CAPTURE(std::string(family));
        const TextLayout digits = engine.layout("0123456789", TextStyle{family, 12, 400});
        REQUIRE(digits.glyphs().size() == 10);
        for (const auto& g : digits.glyphs()) CHECK(g.advance == doctest::Approx(digits.glyphs()[0].advance));
        // "1" is where proportional faces give themselves away.
        CHECK(engine.layout("1", TextStyle{family, 12, 400}).glyphs()[0].advance ==
              doctest::Approx(engine.layout("W", TextStyle{family, 12, 400}).glyphs()[0].advance));
    }
}
