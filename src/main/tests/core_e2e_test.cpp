// The whole program as a user meets it: one copy of shadeloom.exe started in an empty folder and
// driven through a pick, typing, favourites, export, settings, the tray and a second launch, with
// a check after every action and a screenshot after every step.

#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "main/tests/e2e_probe.hpp"
#include "picker/tests/wine_harness.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"

namespace fs = std::filesystem;
using shadeloom::test::pump_for;
using shadeloom::test::pump_until;

namespace {

const bool display_ready = [] {
    if (GetSystemMetrics(SM_CXSCREEN) <= 0) {
        std::fprintf(stderr, "skipped: no display for the program's windows\n");
        std::exit(77);
    }
    return true;
}();

// The step being run and its last screenshot, named by every failure.
struct Progress {
    std::string step;
    std::string shot = "(none yet)";
    int shots = 0;
};
Progress progress;

#define E2E_REQUIRE(cond, what) \
    REQUIRE_MESSAGE((cond), progress.step << ": " << what << " (last screenshot " << progress.shot << ")")

// Shares the file as the program expects, so a save it makes while we read is not refused.
std::string read_text(const fs::path& file) { return e2e::read_file(file).value_or(std::string()); }

fs::path this_exe() {
    wchar_t buffer[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    return buffer;
}

fs::path build_dir() { return this_exe().parent_path().parent_path().parent_path(); }

std::string narrow(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w) out += c < 0x80 ? char(c) : '?';
    return out;
}

std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The whole screen into the build tree as the step's next picture.
toolkit::PixelBuffer screenshot(const std::string& name) {
    char file[128];
    std::snprintf(file, sizeof file, "%s/%02d-%s.png", OUT_DIR, ++progress.shots, name.c_str());
    progress.shot = file;
    toolkit::PixelBuffer shot;
    // A loaded machine sometimes loses one capture: one more try.
    for (int i = 0; i < 2 && shot.width() == 0; ++i)
        shot = test::capture_screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), file);
    REQUIRE_MESSAGE(shot.width() == GetSystemMetrics(SM_CXSCREEN), progress.step << ": the screen capture failed");
    return shot;
}

using e2e::screen_pixel;

std::string hex6(std::uint32_t c) {
    char s[8];
    std::snprintf(s, sizeof s, "%06X", c & 0xFFFFFF);
    return s;
}

// Pixels of the two rectangles (same size) that differ by more than a little in any channel.
int differing(const toolkit::PixelBuffer& a, RECT ra, const toolkit::PixelBuffer& b, RECT rb) {
    int out = 0;
    const int w = std::min(ra.right - ra.left, rb.right - rb.left), h = std::min(ra.bottom - ra.top, rb.bottom - rb.top);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = a.row(ra.top + y)[ra.left + x], q = b.row(rb.top + y)[rb.left + x];
            for (int shift : {0, 8, 16}) {
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 40) {
                    ++out;
                    break;
                }
            }
        }
    }
    return out;
}

// A full-screen window beneath everything, painted with the coordinate pattern.
class PatternWindow {
public:
    PatternWindow() {
        width_ = GetSystemMetrics(SM_CXSCREEN);
        height_ = GetSystemMetrics(SM_CYSCREEN);
        pixels_.resize(std::size_t(width_) * height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) pixels_[std::size_t(y) * width_ + x] = shadeloom::test::screen_pattern(x, y);
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Shadeloom.E2E.Pattern";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"pattern", WS_POPUP, 0, 0, width_, height_, nullptr,
                                nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        UpdateWindow(hwnd_);
        pump_until([] { return screen_pixel(5, 5) == shadeloom::test::screen_pattern(5, 5); });
    }
    ~PatternWindow() { DestroyWindow(hwnd_); }

private:
    static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(w, &ps);
            if (auto* self = reinterpret_cast<PatternWindow*>(GetWindowLongPtrW(w, GWLP_USERDATA))) {
                BITMAPINFO bi{};
                bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
                bi.bmiHeader.biWidth = self->width_;
                bi.bmiHeader.biHeight = -self->height_;
                bi.bmiHeader.biPlanes = 1;
                bi.bmiHeader.biBitCount = 32;
                bi.bmiHeader.biCompression = BI_RGB;
                SetDIBitsToDevice(dc, 0, 0, DWORD(self->width_), DWORD(self->height_), 0, 0, 0, UINT(self->height_),
                                  self->pixels_.data(), &bi, DIB_RGB_COLORS);
            }
            EndPaint(w, &ps);
            return 0;
        }
        if (m == WM_ERASEBKGND) return 1;
        return DefWindowProcW(w, m, wp, lp);
    }
    HWND hwnd_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Every named element's rectangle, in logical pixels of the window's client area.
struct Layout {
    float scale = 1;
    POINT origin{};  // the live client origin on the screen
    std::map<std::string, std::array<float, 4>> rects;

    bool has(const std::string& name) const { return rects.count(name) != 0; }
    RECT rect(const std::string& name) const {
        const auto it = rects.find(name);
        REQUIRE_MESSAGE(it != rects.end(), progress.step << ": no element " << name << " in the layout dump");
        const auto& r = it->second;
        return RECT{origin.x + LONG(r[0] * scale + 0.5f), origin.y + LONG(r[1] * scale + 0.5f),
                    origin.x + LONG((r[0] + r[2]) * scale + 0.5f), origin.y + LONG((r[1] + r[3]) * scale + 0.5f)};
    }
    POINT centre(const std::string& name) const {
        const RECT r = rect(name);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

Layout parse_layout(const std::vector<std::string>& lines) {
    Layout out;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string name;
        in >> name;
        if (name == "scale") {
            in >> out.scale;
        } else if (name != "position") {
            std::array<float, 4> r{};
            if (in >> r[0] >> r[1] >> r[2] >> r[3]) out.rects[name] = r;
        }
    }
    return out;
}

// The UI harness program on the real core: one command a line, each answered with its lines and
// "ok" or "error <text>".
class HarnessProgram {
public:
    HarnessProgram(const fs::path& data) {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        HANDLE child_in = nullptr, child_out = nullptr;
        CreatePipe(&child_in, &in_, &sa, 0);
        CreatePipe(&out_, &child_out, &sa, 1 << 16);
        SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = child_in;
        si.hStdOutput = child_out;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        const fs::path exe = build_dir() / "ui" / "ui_harness_program.exe";
        std::wstring command = L"\"" + exe.wstring() + L"\" --core \"" + data.wstring() + L"\"";
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, data.c_str(), &si, &pi)) {
            CloseHandle(pi.hThread);
            process_ = pi.hProcess;
            pid_ = pi.dwProcessId;
        }
        CloseHandle(child_in);
        CloseHandle(child_out);
        REQUIRE_MESSAGE(process_, progress.step << ": cannot start " << exe.string());
    }
    ~HarnessProgram() {
        DWORD n = 0;
        WriteFile(in_, "quit\n", 5, &n, nullptr);
        CloseHandle(in_);
        if (WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
        CloseHandle(process_);
        CloseHandle(out_);
    }
    HarnessProgram(const HarnessProgram&) = delete;
    HarnessProgram& operator=(const HarnessProgram&) = delete;

    DWORD pid() const { return pid_; }

    // The answer's lines before "ok"; fails the step on an error.
    std::vector<std::string> command(const std::string& line, bool tolerant = false) {
        const std::string text = line + "\n";
        DWORD n = 0;
        WriteFile(in_, text.data(), DWORD(text.size()), &n, nullptr);
        std::vector<std::string> out;
        for (;;) {
            std::string l = next_line();
            REQUIRE_MESSAGE(!ended_, progress.step << ": the harness program ended during \"" << line << "\"");
            if (l == "ok") return out;
            if (tolerant && l.rfind("error ", 0) == 0) return {"error"};
            REQUIRE_MESSAGE(l.rfind("error ", 0) != 0, progress.step << ": harness \"" << line << "\": " << l);
            out.push_back(l);
        }
    }

private:
    std::string next_line() {
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string l = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (!l.empty() && l.back() == '\r') l.pop_back();
                return l;
            }
            char chunk[4096];
            DWORD n = 0;
            if (!ReadFile(out_, chunk, sizeof chunk, &n, nullptr) || n == 0) {
                ended_ = true;
                return {};
            }
            buffer_.append(chunk, n);
        }
    }
    HANDLE process_ = nullptr, in_ = nullptr, out_ = nullptr;
    DWORD pid_ = 0;
    std::string buffer_;
    bool ended_ = false;
};

// The program under test: its folder, its process and its main window.
struct Live {
    fs::path dir;
    fs::path exe;
    std::optional<e2e::Child> child;
    HWND window = nullptr;
    bool real_core = false;  // the harness program answers "size" (runs on the real core)

    RECT client() const { return e2e::client_rect(window); }
    // The running window's layout, made by the harness program from a copy of the data folder at
    // the window's logical size; `setup` sets what the files do not hold (tab, settings page).
    // With `reference`, the harness window's own picture, to compare texts with.
    Layout layout(const std::vector<std::string>& setup, toolkit::PixelBuffer* reference = nullptr,
                  RECT* reference_client = nullptr) {
        const fs::path copy = e2e::new_folder(dir.parent_path(), L"layout");
        std::error_code ec;
        for (const char* f : {"settings.toml", "library.toml"})
            if (fs::exists(dir / f)) fs::copy_file(dir / f, copy / f, ec);
        const RECT c = client();
        const UINT dpi = GetDpiForWindow(window);
        const float scale = dpi ? float(dpi) / 96.0f : 1.0f;
        Layout out;
        {
            HarnessProgram h(copy);
            real_core = h.command("size " + std::to_string(int((c.right - c.left) / scale + 0.5f)) + " " +
                                      std::to_string(int((c.bottom - c.top) / scale + 0.5f)),
                                  true) != std::vector<std::string>{"error"};
            for (const std::string& line : setup) h.command(line);
            // The settings page slides in and is dumped where it is now: wait for its place.
            const bool settings_open =
                std::find(setup.begin(), setup.end(), "write settings-open true") != setup.end();
            out = parse_layout(h.command("dump"));
            const DWORD asked = GetTickCount();
            while (settings_open && (!out.has("settings") || out.rects["settings"][0] > 0.5f) &&
                   GetTickCount() - asked < 10000) {
                pump_for(100);  // the poll's interval
                out = parse_layout(h.command("dump"));
            }
            if (reference) {
                HWND ref = e2e::wait_window(L"Shadeloom", h.pid(), 10000);
                REQUIRE_MESSAGE(ref, progress.step << ": no harness window");
                // Its first frames and animations, the toast's fade among them.
                const bool toast = std::find(setup.begin(), setup.end(), "write toast-visible true") != setup.end();
                E2E_REQUIRE(!toast || e2e::wait_toast(ref), "no toast in the harness window");
                E2E_REQUIRE(e2e::wait_still(e2e::client_rect(ref), 10000), "the harness window did not come to rest");
                *reference = screenshot("reference");
                *reference_client = e2e::client_rect(ref);
            }
        }
        out.origin = POINT{c.left, c.top};
        // The harness window took the front: give it back.
        SetForegroundWindow(window);
        pump_until([&] { return GetForegroundWindow() == window; }, 5000);
        return out;
    }
};

void click(POINT p, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
    send_input::mouse_to(p.x, p.y);
    pump_until([&] {
        POINT at{};
        return GetCursorPos(&at) && std::abs(at.x - p.x) <= 1 && std::abs(at.y - p.y) <= 1;
    }, 1000);
    pump_for(150);  // pacing: the window sees the pointer arrive before the press
    send_input::mouse_button(down);
    pump_for(50);  // pacing: the press is taken before the release
    send_input::mouse_button(up);
}

void press(WORD vk) {
    send_input::key(vk, false);
    send_input::key(vk, true);
}

void type(const std::wstring& text) {
    for (wchar_t c : text) send_input::type_unit(c);
}

// Moves the pointer off the window, so no hover colours the pictures.
void park_pointer() { send_input::mouse_to(1900, 20); }

bool file_has(const fs::path& file, const std::string& text, int ms = 1500) {
    const DWORD t0 = GetTickCount();
    auto has = [&](const std::string& t) { return t.find(text) != std::string::npos; };
    const bool ok = has(e2e::wait_for_text(file, has, 6000));
    const DWORD took = GetTickCount() - t0;
    if (took > DWORD(ms)) {
        const std::string note = text + (ok ? " came late, after " : " never came, waited ") + std::to_string(took) + " ms";
        MESSAGE(note);
    }
    return ok && took <= DWORD(ms);
}

std::optional<std::wstring> run_value() {
    wchar_t data[1024] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Shadeloom",
                     RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}

// The pick point: away from the main window's place and outside the checkerboard.
constexpr int PICK_X = 1234, PICK_Y = 876;

// Compares named elements of the live window's picture with the harness's picture of the same
// state, which shows the texts the core gives them.
void expect_like_reference(Live& live, const toolkit::PixelBuffer& shot, const std::vector<std::string>& setup,
                           const std::vector<std::string>& names) {
    toolkit::PixelBuffer reference;
    RECT reference_client{};
    const Layout layout = live.layout(setup, &reference, &reference_client);
    E2E_REQUIRE(live.real_core, "the harness program did not take the window's size");
    const RECT c = live.client();
    for (const std::string& name : names) {
        RECT there = layout.rect(name);
        OffsetRect(&there, reference_client.left - c.left, reference_client.top - c.top);
        const int bad = differing(shot, layout.rect(name), reference, there);
        E2E_REQUIRE(bad < 20, name << " differs from the harness's rendering of the same state in " << bad
                                   << " pixels (reference " << progress.shot << ")");
    }
}

// Waits for the toast to be in and takes the step's picture while it shows.
toolkit::PixelBuffer shot_with_toast(const Live& live, const std::string& name) {
    E2E_REQUIRE(e2e::wait_toast(live.window), "no toast");
    return screenshot(name);
}

// Clicks the hex text's edit button and waits for the field's underline to show.
void open_hex_field(const Layout& layout) {
    const RECT hex = layout.rect("card.hex");
    const POINT underline{hex.left + 10, hex.top + LONG(46 * layout.scale)};
    const std::uint32_t before = screen_pixel(underline.x, underline.y);
    click(layout.centre("card.edit"));
    E2E_REQUIRE(pump_until([&] { return screen_pixel(underline.x, underline.y) != before; }, 5000),
                "the hex field did not open");
}

void hotkey() {
    send_input::key(VK_CONTROL, false);
    send_input::key(VK_MENU, false);
    send_input::key('C', false);
    send_input::key('C', true);
    send_input::key(VK_MENU, true);
    send_input::key(VK_CONTROL, true);
}

bool stray_files(const fs::path& dir) {
    for (const char* f : {".shadeloom-write-test", "settings.tmp", "library.tmp", "settings.toml.tmp", "library.toml.tmp"})
        if (fs::exists(dir / f)) return true;
    return false;
}

}  // namespace

TEST_CASE("the whole program end to end") {
    const DWORD started = GetTickCount();
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const fs::path root = fs::path(temp) / (L"shadeloom-e2e-" + std::to_wstring(GetCurrentProcessId()));
    std::error_code ec;
    fs::remove_all(root, ec);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Shadeloom");
    fs::create_directories(OUT_DIR, ec);
    e2e::set_clipboard_text(L"");

    PatternWindow pattern;
    Live live;
    live.dir = e2e::new_folder(root, L"app");
    live.exe = live.dir / "shadeloom.exe";
    fs::copy_file(build_dir() / "shadeloom.exe", live.exe, ec);
    REQUIRE_MESSAGE(!ec, "cannot copy shadeloom.exe");
    const fs::path settings_file = live.dir / "settings.toml", library_file = live.dir / "library.toml";

    progress.step = "1 start";
    // Off the window's place before it opens: a window shown under the pointer is hovered until
    // Wine's leave poll notices the pointer went.
    park_pointer();
    live.child.emplace(e2e::start(live.exe));
    const DWORD pid = live.child->pid;
    pump_until([&] { return (live.window = e2e::find_window(L"Shadeloom", pid)) != nullptr; }, 10000);
    E2E_REQUIRE(live.window, "no visible window \"Shadeloom\" within 10 s");
    Layout layout = live.layout({});
    park_pointer();
    // A point of the colour card that no text or button covers.
    const RECT card = layout.rect("card");
    const POINT card_point{(card.left + card.right) / 2, card.top + 74};
    auto card_color = [&] { return screen_pixel(card_point.x, card_point.y); };
    E2E_REQUIRE(pump_until([&] { return card_color() == 0xFF6B35; }), "the card shows " << hex6(card_color()));
    toolkit::PixelBuffer shot = screenshot("start");
    expect_like_reference(live, shot, {}, {"pick", "tabs"});
    {
        // The 1-pixel outline of windows before Windows 11 stands apart from the content beside it.
        const RECT w = e2e::window_rect(live.window);
        const int y = (card.top + card.bottom) / 2 + 100;
        const std::uint32_t edge = shot.row(y)[w.left] & 0xFFFFFF, inside = shot.row(y)[w.left + 3] & 0xFFFFFF;
        E2E_REQUIRE(edge != inside && edge != (shadeloom::test::screen_pattern(w.left, y) & 0xFFFFFF),
                    "no outline at the window's left edge (" << hex6(edge) << ")");
    }
    MESSAGE("step 1 after " << GetTickCount() - started << " ms");

    progress.step = "2 pick with the hotkey";
    const std::uint32_t picked = shadeloom::test::pattern_color(PICK_X, PICK_Y);
    const std::string picked_hex = "#" + hex6(picked);
    // The pointer waits at the pick point: under Wine the overlay of another process does not
    // always get the pointer's moves here, while it takes the point where it opened in any case.
    send_input::mouse_to(PICK_X, PICK_Y);
    E2E_REQUIRE(e2e::wait_pointer_at(PICK_X, PICK_Y), "the pointer did not reach the pick point");
    SetForegroundWindow(live.window);
    pump_until([&] { return GetForegroundWindow() == live.window; }, 2000);
    hotkey();
    E2E_REQUIRE(pump_until([&] { return !IsWindowVisible(live.window); }), "the main window did not hide");
    E2E_REQUIRE(e2e::wait_window(L"Shadeloom Picker", pid, 3000), "no picker window");
    send_input::mouse_to(PICK_X, PICK_Y);
    E2E_REQUIRE(pump_until([] {
                    POINT p{};
                    return GetCursorPos(&p) && std::abs(p.x - PICK_X) <= 1 && std::abs(p.y - PICK_Y) <= 1;
                }),
                "the pointer did not reach the pick point");
    // The magnifier follows the pointer: somewhere near it the screen leaves the pattern. Under
    // Wine the overlay is often stacked below this test's pattern window on the X screen (the
    // two belong to different processes, and no window manager restacks them), so the screen
    // may show the pattern alone: hence a warning, after a short wait.
    auto magnifier_shown = [] {
        const RECT around{PICK_X - 150, PICK_Y - 150, PICK_X + 151, PICK_Y + 151};
        const std::vector<std::uint32_t> picture = e2e::screen_picture(around);
        if (picture.empty()) return false;
        for (int dy = -150; dy <= 150; dy += 10)
            for (int dx = -150; dx <= 150; dx += 10)
                if (picture[std::size_t(dy + 150) * 301 + std::size_t(dx + 150)] !=
                    shadeloom::test::screen_pattern(PICK_X + dx, PICK_Y + dy))
                    return true;
        return false;
    };
    WARN_MESSAGE(pump_until(magnifier_shown, 1500), "no magnifier near the pointer");
    screenshot("pick-magnifier");
    press(VK_RETURN);
    E2E_REQUIRE(pump_until([&] { return !e2e::find_window(L"Shadeloom Picker", pid); }), "the picker stayed open");
    E2E_REQUIRE(pump_until([&] { return IsWindowVisible(live.window) != FALSE; }), "the main window did not return");
    E2E_REQUIRE(pump_until([&] { return card_color() == picked; }),
                "the card shows " << hex6(card_color()) << ", not the pattern's " << picked_hex);
    shot = shot_with_toast(live, "picked");
    E2E_REQUIRE(e2e::clipboard_text() == widen(picked_hex), "the clipboard holds " << narrow(e2e::clipboard_text().value_or(L"(nothing)")));
    // The reference is made from the saved files: the pick's save (after its debounce) comes first.
    E2E_REQUIRE(file_has(settings_file, "color = \"" + picked_hex + "\"", 10000),
                "settings.toml has no color = \"" << picked_hex << "\"");
    expect_like_reference(live, shot, {"write toast-text Copied " + picked_hex, "write toast-visible true"}, {"toast"});
    MESSAGE("step 2 after " << GetTickCount() - started << " ms");

    progress.step = "3 type a colour";
    open_hex_field(layout);
    type(L"gr\u00fcn");
    press(VK_RETURN);
    park_pointer();
    shot = shot_with_toast(live, "typed-invalid");
    E2E_REQUIRE(card_color() == picked, "the colour changed to " << hex6(card_color()));
    expect_like_reference(live, shot, {"write toast-text Unrecognized color", "write toast-visible true"}, {"toast"});
    open_hex_field(layout);
    type(L"00aaff");
    press(VK_RETURN);
    park_pointer();
    E2E_REQUIRE(pump_until([&] { return card_color() == 0x00AAFF; }), "the card shows " << hex6(card_color()));
    E2E_REQUIRE(file_has(settings_file, "color = \"#00AAFF\""), "settings.toml has no color = \"#00AAFF\":\n" << read_text(settings_file));
    shot = screenshot("typed");
    expect_like_reference(live, shot, {}, {"card"});
    MESSAGE("step 3 after " << GetTickCount() - started << " ms");

    progress.step = "4 favourites";
    click(layout.centre("card.star"));
    park_pointer();
    shot = shot_with_toast(live, "favorite-added");
    E2E_REQUIRE(file_has(library_file, "#00AAFF"), "library.toml has no favourite");
    expect_like_reference(live, shot, {"write toast-text Added to favorites", "write toast-visible true"},
                          {"toast", "card.star"});
    click(layout.centre("tabs.2"));
    layout = live.layout({"write current-tab 2"});
    click(layout.centre("library.history.cell.0"));
    park_pointer();
    E2E_REQUIRE(pump_until([&] { return card_color() == picked; }), "the history cell did not make the pick current");
    const RECT star = layout.rect("card.star");
    const std::uint32_t star_before = screen_pixel((star.left + star.right) / 2, (star.top + star.bottom) / 2 - 5);
    click(layout.centre("card.star"));
    park_pointer();
    E2E_REQUIRE(pump_until([&] { return screen_pixel((star.left + star.right) / 2, (star.top + star.bottom) / 2 - 5) != star_before; }),
                "the star did not change after the second click");
    const std::string library_expected = std::string("# Shadeloom colour history and favourites.\n\n") +
                                         "history = [\"" + picked_hex + "\"]\nfavorites = [\n    \"" +
                                         picked_hex + "\",\n    \"#00AAFF\",\n]\n";
    {
        // Due within 1.5 s; a loaded machine may take longer, which is noted, not failed.
        const DWORD t0 = GetTickCount();
        E2E_REQUIRE(e2e::wait_for_text(library_file, [&](const std::string& t) { return t == library_expected; }, 6000) ==
                        library_expected,
                    "library.toml is\n" << read_text(library_file));
        if (GetTickCount() - t0 > 1500) MESSAGE("library.toml came late, after " << GetTickCount() - t0 << " ms");
    }
    screenshot("favorites");
    MESSAGE("step 4 after " << GetTickCount() - started << " ms");

    progress.step = "5 export";
    layout = live.layout({"write current-tab 2"});
    click(layout.centre("library.export.css"));
    park_pointer();
    shot = shot_with_toast(live, "export-css");
    const std::wstring css = L":root {\n  --color-1: " + widen(picked_hex) + L";\n  --color-2: #00AAFF;\n}\n";
    E2E_REQUIRE(e2e::clipboard_text() == css, "the clipboard holds " << narrow(e2e::clipboard_text().value_or(L"(nothing)")));
    expect_like_reference(live, shot, {"write current-tab 2", "write toast-text Palette copied as CSS", "write toast-visible true"},
                          {"toast"});
    click(layout.centre("library.export.gpl"));
    park_pointer();
    char rows[96];
    std::snprintf(rows, sizeof rows, "%3u %3u %3u\t%s\n  0 170 255\t00AAFF\n", unsigned(picked >> 16), unsigned((picked >> 8) & 0xFF),
                  unsigned(picked & 0xFF), hex6(picked).c_str());
    E2E_REQUIRE(pump_until([&] {
                    const auto text = e2e::clipboard_text();
                    return text && text->find(widen(rows)) != std::wstring::npos && text->rfind(L"GIMP Palette", 0) == 0;
                }),
                "the clipboard holds " << narrow(e2e::clipboard_text().value_or(L"(nothing)")));
    screenshot("export-gpl");
    MESSAGE("step 5 after " << GetTickCount() - started << " ms");

    progress.step = "6 change settings";
    const std::uint32_t light = screen_pixel(layout.origin.x + 6, layout.rect("tabs").top + 17);
    const RECT content = layout.rect("content");
    const std::vector<std::uint32_t> library_shown = e2e::screen_picture(content);
    click(layout.centre("title.gear"));
    layout = live.layout({"write current-tab 2", "write settings-open true"});
    E2E_REQUIRE(e2e::wait_still(content, 10000, &library_shown), "the settings page did not come to rest");
    auto segment = [&](const std::string& name, int index, int count) {
        const RECT r = layout.rect(name);
        return POINT{r.left + (r.right - r.left) * (2 * index + 1) / (2 * count), (r.top + r.bottom) / 2};
    };
    screenshot("settings-open");
    click(segment("settings.theme", 2, 3));
    click(layout.centre("settings.tray"));
    click(layout.centre("settings.autostart"));
    click(segment("settings.spot", 2, 5));
    park_pointer();
    screenshot("settings-changed");
    E2E_REQUIRE(file_has(settings_file, "spot_size = 5"), "settings.toml has no spot_size = 5");
    const toolkit::PixelBuffer english = screenshot("settings-english");
    {
        // The list opens below the box.
        const RECT box = layout.rect("settings.language");
        const RECT below{box.left, box.bottom + 4, box.right, box.bottom + 60};
        const std::vector<std::uint32_t> closed = e2e::screen_picture(below);
        click(layout.centre("settings.language"));
        E2E_REQUIRE(e2e::wait_still(below, 10000, &closed), "the language list did not open");
    }
    press(VK_END);
    press(VK_RETURN);
    park_pointer();
    E2E_REQUIRE(file_has(settings_file, "language = \"ko\""), "settings.toml has no language = \"ko\"");
    for (const char* line : {"theme = \"dark\"", "close_to_tray = true", "start_with_windows = true"})
        E2E_REQUIRE(file_has(settings_file, line), "settings.toml has no " << line);
    const std::uint32_t dark = screen_pixel(layout.origin.x + 6, layout.rect("tabs").top + 17);
    E2E_REQUIRE(((dark >> 8) & 0xFF) < 0x50 && ((light >> 8) & 0xFF) > 0xB0,
                "the window did not turn dark (" << hex6(light) << " then " << hex6(dark) << ")");
    const std::wstring run_expected = L"\"" + live.exe.wstring() + L"\" --tray";
    E2E_REQUIRE(run_value() == run_expected, "the Run value is " << narrow(run_value().value_or(L"(none)")));
    shot = screenshot("settings-korean");
    layout = live.layout({"write current-tab 2", "write settings-open true"});
    E2E_REQUIRE(differing(shot, layout.rect("settings.title"), english, layout.rect("settings.title")) > 20,
                "the settings title did not change language");
    expect_like_reference(live, shot, {"write current-tab 2", "write settings-open true"},
                          {"settings.title", "row.settings.tray", "row.settings.spot"});
    MESSAGE("step 6 after " << GetTickCount() - started << " ms");

    progress.step = "7 close to the tray";
    {
        const std::vector<std::uint32_t> settings_shown = e2e::screen_picture(content);
        click(layout.centre("settings.back"));
        E2E_REQUIRE(e2e::wait_still(content, 10000, &settings_shown), "the settings page did not go");
    }
    layout = live.layout({"write current-tab 2"});
    click(layout.centre("title.close"));
    E2E_REQUIRE(pump_until([&] { return !IsWindowVisible(live.window); }), "the window stayed");
    E2E_REQUIRE(file_has(settings_file, "\nw = ", 300), "settings.toml has no window place at once");
    E2E_REQUIRE(read_text(settings_file).find("\nx = ") != std::string::npos, "settings.toml has no x");
    E2E_REQUIRE(!e2e::wait_exit(*live.child, 0), "the process ended");
    screenshot("closed-to-tray");
    MESSAGE("step 7 after " << GetTickCount() - started << " ms");

    progress.step = "8 second launch";
    {
        e2e::Child second = e2e::start(live.exe);
        const auto code = e2e::wait_exit(second, 3000);
        E2E_REQUIRE(code && *code == 0, "the second launch did not end with 0 within 3 s");
    }
    E2E_REQUIRE(pump_until([&] { return IsWindowVisible(live.window) && e2e::foreground_title() == L"Shadeloom"; }),
                "the first window is not visible and in front");
    const RECT placed = e2e::window_rect(live.window);
    screenshot("second-launch");
    MESSAGE("step 8 after " << GetTickCount() - started << " ms");

    progress.step = "9 quit from the tray menu";
    E2E_REQUIRE(e2e::post_to_host(WM_APP + 1, 1, WM_RBUTTONUP), "no host window");
    HWND menu = nullptr;
    pump_until([&] {
        menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu);
    });
    E2E_REQUIRE(menu, "no tray menu");
    E2E_REQUIRE(e2e::wait_still(e2e::window_rect(menu), 10000), "the tray menu did not come to rest");
    screenshot("tray-menu");
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) {
        PostMessageW(menu, WM_KEYDOWN, key, 0);
        pump_for(30);  // pacing between the keys
    }
    const auto code = e2e::wait_exit(*live.child, 5000);
    E2E_REQUIRE(code && *code == 0, "the program did not end with 0 within 5 s");
    E2E_REQUIRE(!FindWindowW(e2e::HOST_CLASS, nullptr), "a host window is left");
    screenshot("quit");
    MESSAGE("step 9 after " << GetTickCount() - started << " ms");

    progress.step = "10 files and registry";
    const std::string settings_expected =
        std::string("# Shadeloom settings - edited by the app, safe to change by hand.\n\n") +
        "language = \"ko\"\ntheme = \"dark\"\nalways_on_top = false\nclose_to_tray = true\nstart_with_windows = true\n"
        "history_max = 50\n\n[picker]\nhotkey_mods = \"ctrl+alt\"\nhotkey_key = \"C\"\nspot_size = 5\nzoom = 10\n"
        "hide_window = true\nauto_copy = true\ncopy_format = \"hex\"\n\n[format]\nhex_upper = true\nhex_hash = true\n"
        "visible = [\n    \"hex\",\n    \"rgb\",\n    \"hsl\",\n    \"hsv\",\n    \"cmyk\",\n    \"oklch\",\n]\n"
        "custom = \"Color({r}, {g}, {b})\"\n\n[window]\nx = " + std::to_string(placed.left) + "\ny = " +
        std::to_string(placed.top) + "\nw = 400.0\ncolor = \"" + picked_hex + "\"\ntab = 2\n";
    E2E_REQUIRE(read_text(settings_file) == settings_expected, "settings.toml is\n" << read_text(settings_file));
    E2E_REQUIRE(read_text(library_file) == library_expected, "library.toml is\n" << read_text(library_file));
    E2E_REQUIRE(run_value() == run_expected, "the Run value is " << narrow(run_value().value_or(L"(none)")));
    E2E_REQUIRE(!stray_files(live.dir), "a temporary or probe file is left");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Shadeloom");
    const DWORD took = GetTickCount() - started;
    MESSAGE("the whole run took " << took << " ms");
    CHECK(took < 180000);
    fs::remove_all(root, ec);
}
