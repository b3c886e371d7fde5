// The program itself under Wine: copies of shadeloom.exe started in folders of their own and
// driven as a user would, and the Windows services of the core called directly.

#include <doctest/doctest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>

#include "main/services_win32.hpp"
#include "main/tests/e2e_probe.hpp"
#include "main/tests/library_text.hpp"
#include "main/tests/window_twin.hpp"
#include "settings/store.hpp"
#include "toolkit/backends/win32/tests/child_process.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"

using namespace shadeloom;
namespace fs = std::filesystem;

namespace {

// Without a screen nothing here can run: skipped, with the reason.
const bool display_ready = [] {
    if (GetSystemMetrics(SM_CXSCREEN) <= 0) {
        std::fprintf(stderr, "skipped: no display for the program's windows\n");
        std::exit(77);
    }
    return true;
}();

// Shares the file as the program expects, so a save it makes while we read is not refused.
std::string read_text(const fs::path& file) { return e2e::read_file(file).value_or(std::string()); }

void write_text(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

fs::path this_exe() {
    wchar_t buffer[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    return buffer;
}

// shadeloom.exe lies in the build folder, two levels above this test.
fs::path program() { return this_exe().parent_path().parent_path().parent_path() / "shadeloom.exe"; }

constexpr const wchar_t* RUN_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Where Task Manager and the Settings app keep which start-up entries are switched off.
constexpr const wchar_t* APPROVED_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved";
const std::wstring APPROVED_RUN_KEY = std::wstring(APPROVED_KEY) + L"\\Run";

using Bytes = std::vector<std::uint8_t>;
// The marks as Windows writes them: flags, then the time the entry was switched off.
const Bytes MARK_ON{0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const Bytes MARK_OFF{0x03, 0, 0, 0, 0x90, 0x1E, 0x3C, 0x5A, 0x2B, 0x4F, 0xDA, 0x01};

struct RegValue {
    DWORD type = 0;
    Bytes data;
    bool operator==(const RegValue&) const = default;
};

std::optional<RegValue> reg_value(const std::wstring& key, const std::wstring& name) {
    constexpr DWORD flags = RRF_RT_ANY | RRF_NOEXPAND;
    RegValue v;
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), flags, &v.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    v.data.resize(size);
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), flags, &v.type, v.data.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    v.data.resize(size);
    return v;
}

bool set_binary(const std::wstring& key, const wchar_t* name, const Bytes& data) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_BINARY, data.data(), DWORD(data.size())) ==
           ERROR_SUCCESS;
}

bool set_run_value(const std::wstring& data) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, RUN_KEY, L"Shadeloom", REG_SZ, data.c_str(),
                           DWORD((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Every value under a key of HKCU and its subkeys, by path and name.
using RegTree = std::map<std::wstring, RegValue>;
void read_tree(const std::wstring& key, RegTree& out) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return;
    const std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> open(raw, &RegCloseKey);
    std::vector<std::wstring> names, subkeys;
    wchar_t name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD length = DWORD(std::size(name));
        if (RegEnumValueW(raw, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    for (DWORD i = 0;; ++i) {
        DWORD length = DWORD(std::size(name));
        if (RegEnumKeyExW(raw, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subkeys.emplace_back(name, length);
    }
    for (const std::wstring& n : names) out[key + L" | " + n] = reg_value(key, n).value_or(RegValue{});
    for (const std::wstring& k : subkeys) read_tree(key + L"\\" + k, out);
}
RegTree approved_tree() {
    RegTree out;
    read_tree(APPROVED_KEY, out);
    return out;
}

// The test's own folder under the prefix's temporary folder, removed at the end.
struct TempRoot {
    fs::path path;
    TempRoot() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        path = fs::path(temp) / L"shadeloom-core-wine";
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::create_directories(path, ec);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, RUN_KEY, L"Shadeloom");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, APPROVED_RUN_KEY.c_str(), L"Shadeloom");
    }
    ~TempRoot() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A copy of the program in a new folder of the root.
fs::path copy_program(const TempRoot& root, const std::wstring& name) {
    const fs::path dir = e2e::new_folder(root.path, name);
    std::error_code ec;
    fs::copy_file(program(), dir / "shadeloom.exe", fs::copy_options::overwrite_existing, ec);
    REQUIRE_MESSAGE(!ec, "cannot copy shadeloom.exe");
    return dir / "shadeloom.exe";
}

// Closes the window and expects the ordinary end, with nothing on the error output.
void close_and_expect_exit(e2e::Child& child, HWND window) {
    REQUIRE(e2e::post_close(window));
    const auto code = e2e::wait_exit(child, e2e::PATIENCE_MS);
    REQUIRE(code);
    CHECK(*code == 0);
    CHECK(e2e::error_output(child) == "");
}


std::string png_path(const char* name) { return std::string(OUT_DIR) + "/" + name; }

// A left click at a point of the window's client area, as the user's mouse would.
void click_at(HWND window, POINT client_point) {
    const RECT c = e2e::client_rect(window);
    send_input::mouse_to(c.left + client_point.x, c.top + client_point.y);
    e2e::sleep_ms(50);  // pacing: the window sees the pointer arrive before the press
    send_input::mouse_button(MOUSEEVENTF_LEFTDOWN);
    send_input::mouse_button(MOUSEEVENTF_LEFTUP);
}

using e2e::wait_for_text;

// An element's box from the twin's layout on the screen, for the running window.
RECT screen_box(HWND window, const twin::Layout& layout, const std::string& name) {
    const twin::Box& b = layout.boxes.at(name);
    const RECT c = e2e::client_rect(window);
    const float s = layout.scale;
    return RECT{c.left + LONG(std::lround(b.x * s)), c.top + LONG(std::lround(b.y * s)),
                c.left + LONG(std::lround((b.x + b.width) * s)), c.top + LONG(std::lround((b.y + b.height) * s))};
}

// Clicks the gear and waits for the settings page to rest where the content column was.
void open_settings(HWND window, const twin::Layout& layout) {
    const RECT content = screen_box(window, layout, "content");
    const std::vector<std::uint32_t> before = e2e::screen_picture(content);
    click_at(window, layout.centre("title.gear"));
    REQUIRE_MESSAGE(e2e::wait_still(content, e2e::PATIENCE_MS, &before), "the settings page did not come to rest");
}

toolkit::PixelBuffer shot_of(HWND window, const char* name) {
    const RECT r = e2e::window_rect(window);
    return test::capture_screen(r.left, r.top, r.right - r.left, r.bottom - r.top, png_path(name));
}

// The lines of a TOML text that start with `prefix`.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// The tray menu is drawn by the system in its menu font. A Korean Windows links that font to a
// Korean face; the prefix's links name Windows fonts it lacks, so the test display's CJK face is
// linked in their place (read by each new process's font setup).
void link_cjk_face_to_menu_font() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    REQUIRE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    // Links belong to the face a substitute ("MS Shell Dlg") stands for.
    std::wstring face(LF_FACESIZE, L'\0');
    DWORD face_size = DWORD(face.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
                     metrics.lfMenuFont.lfFaceName, RRF_RT_REG_SZ, nullptr, face.data(), &face_size) == ERROR_SUCCESS)
        face.resize(wcslen(face.c_str()));
    else
        face = metrics.lfMenuFont.lfFaceName;
    constexpr const wchar_t* KEY = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
    const std::wstring entry = L"wqy-microhei.ttc,WenQuanYi Micro Hei";
    std::wstring links(8192, L'\0');
    DWORD size = DWORD(links.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, KEY, face.c_str(), RRF_RT_REG_MULTI_SZ, nullptr, links.data(), &size) !=
        ERROR_SUCCESS)
        size = 0;
    links.resize(size / sizeof(wchar_t));
    while (!links.empty() && links.back() == L'\0') links.pop_back();
    if (links.find(entry) != std::wstring::npos) return;
    links = entry + L'\0' + links + (links.empty() ? L"" : L"\0") + L'\0';
    REQUIRE(RegSetKeyValueW(HKEY_LOCAL_MACHINE, KEY, face.c_str(), REG_MULTI_SZ, links.data(),
                            DWORD(links.size() * sizeof(wchar_t))) == ERROR_SUCCESS);
}

// The program started on its folder and its window shown, with the twin's layout checked to be
// the program's own size.
struct Running {
    e2e::Child child;
    HWND window = nullptr;
    Running(const fs::path& exe, const twin::Layout& layout, const std::wstring& args = {})
        : child(e2e::start(exe, args)) {
        window = e2e::wait_window(L"Shadeloom", child.pid, e2e::PATIENCE_MS);
        REQUIRE(window);
        // Styling and the height fit, then the first frames.
        auto sized = [&] {
            const RECT c = e2e::client_rect(window);
            return c.right - c.left == layout.client.cx && c.bottom - c.top == layout.client.cy;
        };
        e2e::wait_until(sized, e2e::PATIENCE_MS);
        const RECT c = e2e::client_rect(window);
        REQUIRE(c.right - c.left == layout.client.cx);
        REQUIRE(c.bottom - c.top == layout.client.cy);
        REQUIRE_MESSAGE(e2e::wait_still(c, e2e::PATIENCE_MS), "the window did not come to rest");
    }
};

}  // namespace

TEST_CASE("fresh portable run") {
    TempRoot root;
    const fs::path exe = copy_program(root, L"fresh");
    e2e::Child child = e2e::start(exe);
    HWND window = e2e::wait_window(L"Shadeloom", child.pid, e2e::PATIENCE_MS);
    REQUIRE(window);
    // Styling and the first frames.
    REQUIRE_MESSAGE(e2e::wait_still(e2e::window_rect(window), e2e::PATIENCE_MS), "the window did not come to rest");
    const RECT r = e2e::window_rect(window);
    const toolkit::PixelBuffer shot =
        test::capture_screen(r.left, r.top, r.right - r.left, r.bottom - r.top, png_path("fresh.png"));
    CHECK(shot.width() == r.right - r.left);
    close_and_expect_exit(child, window);

    const fs::path dir = exe.parent_path();
    const std::string settings_text = read_text(dir / "settings.toml");
    const std::optional<Settings> saved = parse_settings(settings_text);
    REQUIRE(saved);
    Settings expected = default_settings();
    CHECK(saved->window.x);
    CHECK(saved->window.y);
    CHECK(saved->window.w == 400.0f);
    expected.window.x = saved->window.x;
    expected.window.y = saved->window.y;
    expected.window.w = saved->window.w;
    CHECK(settings_to_toml(expected) == settings_text);
    CHECK(read_text(dir / "library.toml") == library_to_toml(Library{}));
    for (const char* stray : {".shadeloom-write-test", "settings.tmp", "library.tmp"}) {
        CAPTURE(stray);
        CHECK_FALSE(fs::exists(dir / stray));
    }
}

TEST_CASE("stored settings are normalised through the program") {
    TempRoot root;
    const fs::path exe = copy_program(root, L"normalise");
    const fs::path dir = exe.parent_path();
    write_text(dir / "settings.toml",
               "language = \"xx\"\ntheme = \"Dark\"\nstart_with_windows = true\nhistory_max = 30\nsomething_else = 1\n"
               "[picker]\nhotkey_key = \"F13\"\nspot_size = 4\nzoom = 12\ncopy_format = \"HEX\"\n"
               "[format]\nvisible = [\"hex\", \"hex\", \"rgb\", \"foo\", \"rgb\", \"hex\"]\n"
               "[window]\ntab = 7\n");
    write_text(dir / "library.toml", core_test::library_with_history(120));
    e2e::Child child = e2e::start(exe);
    HWND window = e2e::wait_window(L"Shadeloom", child.pid, e2e::PATIENCE_MS);
    REQUIRE(window);
    close_and_expect_exit(child, window);

    const std::string text = read_text(dir / "settings.toml");
    const std::optional<Settings> s = parse_settings(text);
    REQUIRE(s);
    CHECK(s->picker.spot_size == 1);
    CHECK(s->picker.zoom == 10);
    CHECK(s->history_max == 50);
    CHECK(s->theme == "system");
    CHECK(s->format.visible == std::vector<std::string>{"hex", "rgb", "hex"});
    CHECK(s->picker.copy_format == "hex");
    CHECK(s->window.tab == 2);
    CHECK_FALSE(s->start_with_windows);
    CHECK(s->language == "xx");
    CHECK(s->picker.hotkey_key == "F13");
    CHECK(text.find("something_else") == std::string::npos);
    const std::optional<Library> library = parse_library(read_text(dir / "library.toml"));
    REQUIRE(library);
    CHECK(library->history.size() == 50);
    CHECK(library->history.front() == "#000000");
}

TEST_CASE("starting with Windows is on at start-up only when Windows will start the program") {
    TempRoot root;
    struct Mark {
        std::string name;
        std::optional<Bytes> data;
    };
    const Mark marks[] = {{"no mark", std::nullopt}, {"marked on", MARK_ON}, {"marked off", MARK_OFF}};
    int n = 0;
    for (const bool run : {false, true}) {
        for (const Mark& mark : marks) {
            CAPTURE(run);
            CAPTURE(mark.name);
            const bool expected = run && mark.data != MARK_OFF;
            const fs::path exe = copy_program(root, L"mark " + std::to_wstring(n++));
            // The file says the opposite: the system decides.
            write_text(exe.parent_path() / "settings.toml",
                       std::string("start_with_windows = ") + (expected ? "false" : "true") + "\n");
            if (run)
                REQUIRE(set_run_value(L"\"C:\\Old place\\shadeloom.exe\""));
            else
                RegDeleteKeyValueW(HKEY_CURRENT_USER, RUN_KEY, L"Shadeloom");
            if (mark.data)
                REQUIRE(set_binary(APPROVED_RUN_KEY, L"Shadeloom", *mark.data));
            else
                RegDeleteKeyValueW(HKEY_CURRENT_USER, APPROVED_RUN_KEY.c_str(), L"Shadeloom");
            const auto run_before = reg_value(RUN_KEY, L"Shadeloom");
            const RegTree approved_before = approved_tree();

            e2e::Child child = e2e::start(exe);
            HWND window = e2e::wait_window(L"Shadeloom", child.pid, e2e::PATIENCE_MS);
            REQUIRE(window);
            close_and_expect_exit(child, window);

            const std::optional<Settings> saved = parse_settings(read_text(exe.parent_path() / "settings.toml"));
            REQUIRE(saved);
            CHECK(saved->start_with_windows == expected);
            CHECK(reg_value(RUN_KEY, L"Shadeloom") == run_before);
            CHECK(approved_tree() == approved_before);
        }
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, RUN_KEY, L"Shadeloom");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, APPROVED_RUN_KEY.c_str(), L"Shadeloom");
}

TEST_CASE("a folder that takes no probe: the files go under APPDATA") {
    TempRoot root;
    const fs::path exe = copy_program(root, L"blocked");
    const fs::path dir = exe.parent_path();
    fs::create_directory(dir / ".shadeloom-write-test");
    const fs::path appdata = e2e::new_folder(root.path, L"roaming \u00e9\u65e5");
    e2e::Child child = e2e::start(exe, {}, {{L"APPDATA", appdata.wstring()}});
    HWND window = e2e::wait_window(L"Shadeloom", child.pid, e2e::PATIENCE_MS);
    REQUIRE(window);
    close_and_expect_exit(child, window);
    CHECK(fs::exists(appdata / "Shadeloom" / "settings.toml"));
    CHECK(fs::exists(appdata / "Shadeloom" / "library.toml"));
    CHECK_FALSE(fs::exists(dir / "settings.toml"));
    CHECK_FALSE(fs::exists(dir / "library.toml"));
}

TEST_CASE("a second start") {
    TempRoot root;
    SUBCASE("ends with 0 and changes no file") {
        const fs::path exe = copy_program(root, L"second");
        const fs::path dir = exe.parent_path();
        write_text(dir / "settings.toml", "theme = \"light\"\n");
        write_text(dir / "library.toml", "history = [\"#123456\"]\n");
        const auto before_time = fs::last_write_time(dir / "settings.toml");
        e2e::Child a = e2e::start(exe);
        HWND window = e2e::wait_window(L"Shadeloom", a.pid, e2e::PATIENCE_MS);
        REQUIRE(window);
        REQUIRE(e2e::wait_host(e2e::PATIENCE_MS));
        e2e::Child b = e2e::start(exe);
        const auto code = e2e::wait_exit(b, e2e::PATIENCE_MS);
        REQUIRE(code);
        CHECK(*code == 0);
        CHECK(read_text(dir / "settings.toml") == "theme = \"light\"\n");
        CHECK(read_text(dir / "library.toml") == "history = [\"#123456\"]\n");
        CHECK(fs::last_write_time(dir / "settings.toml") == before_time);
        close_and_expect_exit(a, window);
    }
    SUBCASE("brings a tray start's hidden window to the front") {
        const fs::path exe = copy_program(root, L"tray");
        write_text(exe.parent_path() / "settings.toml", "close_to_tray = true\n");
        e2e::Child a = e2e::start(exe, L"--tray");
        REQUIRE(e2e::wait_host(e2e::PATIENCE_MS));
        e2e::sleep_ms(500);  // no window may show within this
        CHECK_FALSE(e2e::find_window(L"Shadeloom", a.pid));
        e2e::Child b = e2e::start(exe);
        const auto code = e2e::wait_exit(b, e2e::PATIENCE_MS);
        REQUIRE(code);
        CHECK(*code == 0);
        HWND window = e2e::wait_window(L"Shadeloom", a.pid, e2e::PATIENCE_MS);
        REQUIRE(window);
        e2e::wait_until([] { return e2e::foreground_title() == L"Shadeloom"; }, e2e::PATIENCE_MS);
        CHECK(e2e::foreground_title() == L"Shadeloom");
        // close_to_tray keeps it running: the child's end takes it down.
    }
}

TEST_CASE("a tab change is saved after the debounce") {
    TempRoot root;
    const fs::path exe = copy_program(root, L"debounce");
    const fs::path settings = exe.parent_path() / "settings.toml";
    e2e::Child child = e2e::start(exe);
    HWND window = e2e::wait_window(L"Shadeloom", child.pid, e2e::PATIENCE_MS);
    REQUIRE(window);
    REQUIRE_MESSAGE(e2e::wait_still(e2e::client_rect(window), e2e::PATIENCE_MS), "the window did not come to rest");
    const RECT c = e2e::client_rect(window);
    // The Library tab: the right third of the tab bar, 328 to 362 px from the top.
    send_input::mouse_to(c.left + (c.right - c.left) * 5 / 6, c.top + 345);
    e2e::sleep_ms(50);  // pacing: the window sees the pointer arrive before the press
    send_input::mouse_button(MOUSEEVENTF_LEFTDOWN);
    send_input::mouse_button(MOUSEEVENTF_LEFTUP);
    // The first write already holds the change: nothing was saved before it. The debounce's
    // timing is pinned on the virtual clock (app_test.cpp).
    const std::string saved = wait_for_text(settings, [](const std::string&) { return true; });
    CHECK(saved.find("tab = 2") != std::string::npos);
    CHECK_FALSE(e2e::wait_exit(child, 0));
    close_and_expect_exit(child, window);
}

TEST_CASE("the Windows services") {
    SUBCASE("the executable's path through spaces and non-ASCII folders") {
        TempRoot root;
        const fs::path dir = e2e::new_folder(root.path, L"with spaces \u00e9 \u65e5\u672c");
        const fs::path copy = dir / "core_wine_test.exe";
        std::error_code ec;
        fs::copy_file(this_exe(), copy, ec);
        REQUIRE(!ec);
        e2e::Child child = e2e::start(copy, L"--test-case=\"exe path child\" --no-intro --no-version",
                                      {{L"CORE_EXPECT_EXE", copy.wstring()}});
        const auto code = e2e::wait_exit(child, 60000);
        REQUIRE(code);
        CHECK_MESSAGE(*code == 0, e2e::error_output(child));
    }
    SUBCASE("APPDATA, also non-ASCII and empty") {
        wchar_t saved[1024] = {};
        const DWORD had = GetEnvironmentVariableW(L"APPDATA", saved, 1024);
        SetEnvironmentVariableW(L"APPDATA", L"C:\\\u30c7\u30fc\u30bf \u00e9");
        CHECK(appdata_folder() == fs::path(L"C:\\\u30c7\u30fc\u30bf \u00e9"));
        SetEnvironmentVariableW(L"APPDATA", L"");
        CHECK_FALSE(appdata_folder());
        SetEnvironmentVariableW(L"APPDATA", nullptr);
        CHECK_FALSE(appdata_folder());
        SetEnvironmentVariableW(L"APPDATA", had ? saved : nullptr);
    }
    SUBCASE("the Run value") {
        const auto services = make_win32_services();
        const wchar_t data[] = L"\"C:\\x.exe\"";
        REQUIRE(RegSetKeyValueW(HKEY_CURRENT_USER, RUN_KEY, L"Shadeloom", REG_SZ, data, sizeof data) ==
                ERROR_SUCCESS);
        CHECK(services->read_autostart_state());
        RegDeleteKeyValueW(HKEY_CURRENT_USER, RUN_KEY, L"Shadeloom");
        CHECK_FALSE(services->read_autostart_state());
    }
    SUBCASE("build number, monitor and cursor") {
        const std::optional<std::u16string> build = read_build_number();
        REQUIRE(build);
        CHECK_FALSE(build->empty());
        const std::optional<MonitorInfo> monitor = monitor_info_at(0, 0, false);
        REQUIRE(monitor);
        CHECK(monitor->work.width() == 1920);
        CHECK(monitor->work.height() <= 1080);
        CHECK(monitor->dpi == 96u);
        CHECK_FALSE(monitor_info_at(-5000, -5000, false));
        CHECK(monitor_info_at(-5000, -5000, true));
        send_input::mouse_to(300, 200);
        CHECK(e2e::wait_pointer_at(300, 200));
        const auto cursor = cursor_position();
        REQUIRE(cursor);
        // The absolute input units round to within one pixel.
        CHECK(std::abs((*cursor)[0] - 300) <= 1);
        CHECK(std::abs((*cursor)[1] - 200) <= 1);
    }
}

TEST_CASE("exe path child" * doctest::skip(!::test::has_variable("CORE_EXPECT_EXE"))) {
    wchar_t expected[1024] = {};
    REQUIRE(GetEnvironmentVariableW(L"CORE_EXPECT_EXE", expected, 1024));
    const std::optional<fs::path> path = make_win32_services()->exe_path();
    REQUIRE(path);
    CHECK(*path == fs::path(expected));
}

TEST_CASE("the pin on a fresh portable folder") {
    TempRoot root;
    const fs::path exe = copy_program(root, L"pin");
    const fs::path settings = exe.parent_path() / "settings.toml";
    const twin::Layout layout = twin::layout_for(exe.parent_path());
    REQUIRE(layout.has("title.pin"));
    Running app(exe, layout);
    click_at(app.window, layout.centre("title.pin"));
    const std::string text =
        wait_for_text(settings, [](const std::string& t) { return t.find("always_on_top = true") != std::string::npos; });
    CHECK(text.find("always_on_top = true") != std::string::npos);
    const std::string defaults = *settings_to_toml(default_settings());
    CHECK(lines_starting(text, "language = ") == std::vector<std::string>{"language = \"\""});
    CHECK(lines_starting(text, "hotkey_") == lines_starting(defaults, "hotkey_"));
    CHECK(lines_starting(text, "hotkey_").size() == 2);
    CHECK(e2e::topmost(app.window));
    close_and_expect_exit(app.child, app.window);
}

TEST_CASE("a Korean start") {
    TempRoot root;
    const fs::path exe = copy_program(root, L"korean");
    const fs::path settings = exe.parent_path() / "settings.toml";
    write_text(settings, "language = \"ko\"\n");
    link_cjk_face_to_menu_font();
    const twin::Layout layout = twin::layout_for(exe.parent_path());
    REQUIRE(layout.has("title.gear"));
    Running app(exe, layout);
    CHECK(shot_of(app.window, "korean-main.png").width() > 0);
    open_settings(app.window, layout);
    CHECK(shot_of(app.window, "korean-settings.png").width() > 0);

    // The tray icon's menu, as a right click on the icon opens it.
    send_input::mouse_to(900, 500);
    REQUIRE(e2e::wait_pointer_at(900, 500));  // the menu opens at the pointer
    REQUIRE(e2e::post_to_host(WM_APP + 1, 1, WM_RBUTTONUP));
    HWND menu = nullptr;
    REQUIRE(e2e::wait_until([&] { return (menu = e2e::open_menu(app.child.pid)) != nullptr; }, e2e::PATIENCE_MS));
    REQUIRE_MESSAGE(e2e::wait_still(e2e::window_rect(menu), e2e::PATIENCE_MS), "the menu did not come to rest");
    CHECK(shot_of(menu, "korean-tray-menu.png").width() > 0);
    send_input::key(VK_ESCAPE, false);
    send_input::key(VK_ESCAPE, true);
    CHECK(e2e::wait_until([&] { return !e2e::open_menu(app.child.pid); }, e2e::PATIENCE_MS));
    close_and_expect_exit(app.child, app.window);
    CHECK(lines_starting(read_text(settings), "language = ") == std::vector<std::string>{"language = \"ko\""});
}

TEST_CASE("starting with Windows, switched on the settings page") {
    TempRoot root;
    const fs::path exe = copy_program(root, L"autostart");
    const twin::Layout layout =
        twin::layout_for(exe.parent_path(), false, [](ui::MainWindow& w) { w.settings_open = true; });
    for (const char* name : {"title.gear", "settings.autostart", "settings.tray", "settings.scroll"}) {
        CAPTURE(name);
        REQUIRE(layout.has(name));
    }
    // Both switches are in view without scrolling.
    const twin::Box& view = layout.boxes.at("settings.scroll");
    for (const char* name : {"settings.autostart", "settings.tray"}) {
        const twin::Box& b = layout.boxes.at(name);
        REQUIRE(b.y + b.height <= view.y + view.height);
    }
    // An entry of an older copy that Windows was told not to start: the switch starts off. The
    // marks beside it are other entries' and stay as they are.
    REQUIRE(set_run_value(L"\"C:\\Old place\\shadeloom.exe\""));
    REQUIRE(set_binary(APPROVED_RUN_KEY, L"Shadeloom", MARK_OFF));
    const std::wstring run32 = std::wstring(APPROVED_KEY) + L"\\Run32";
    const std::wstring folder = std::wstring(APPROVED_KEY) + L"\\StartupFolder";
    REQUIRE(set_binary(APPROVED_RUN_KEY, L"Other", MARK_OFF));
    REQUIRE(set_binary(run32, L"Shadeloom", MARK_OFF));
    REQUIRE(set_binary(folder, L"Shadeloom.lnk", MARK_ON));
    RegTree others = approved_tree();
    REQUIRE(others.erase(APPROVED_RUN_KEY + L" | Shadeloom") == 1);

    Running app(exe, layout);
    open_settings(app.window, layout);
    auto run_value = [] {
        wchar_t data[1024] = {};
        DWORD size = sizeof data;
        const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, RUN_KEY, L"Shadeloom", RRF_RT_REG_SZ, nullptr, data, &size);
        return status == ERROR_SUCCESS ? std::optional<std::wstring>(data) : std::nullopt;
    };
    auto wait_run_value = [&](const std::optional<std::wstring>& expected) {
        e2e::wait_until([&] { return run_value() == expected; }, e2e::PATIENCE_MS);
        return run_value();
    };
    const std::wstring quoted = L"\"" + exe.wstring() + L"\"";
    click_at(app.window, layout.centre("settings.autostart"));
    CHECK(wait_run_value(quoted) == quoted);
    CHECK(e2e::wait_until([] { return !reg_value(APPROVED_RUN_KEY, L"Shadeloom"); }, e2e::PATIENCE_MS));
    CHECK(approved_tree() == others);
    click_at(app.window, layout.centre("settings.tray"));
    CHECK(wait_run_value(quoted + L" --tray") == quoted + L" --tray");
    click_at(app.window, layout.centre("settings.autostart"));
    CHECK(wait_run_value(std::nullopt) == std::nullopt);
    CHECK(approved_tree() == others);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, APPROVED_RUN_KEY.c_str(), L"Other");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, run32.c_str(), L"Shadeloom");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, folder.c_str(), L"Shadeloom.lnk");
    // Closing to the tray is on: the child's end takes the program down.
}

TEST_CASE("the close-to-tray switch rewrites the start-up command and leaves Windows' mark as it is") {
    TempRoot root;
    struct Case {
        std::string name;
        std::optional<Bytes> mark;  // written while the program runs, as Task Manager does
        bool tray_before;
        bool run_removed = false;  // the entry deleted while the program runs
    };
    const Case cases[] = {
        {"switched off in Task Manager", MARK_OFF, false},
        {"switched off and on again", MARK_ON, true},
        {"never touched", std::nullopt, false},
        {"deleted meanwhile", std::nullopt, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        CAPTURE(c.name);
        const fs::path exe = copy_program(root, L"tray switch " + std::to_wstring(n++));
        const fs::path settings = exe.parent_path() / "settings.toml";
        write_text(settings, std::string("close_to_tray = ") + (c.tray_before ? "true" : "false") + "\n");
        const std::wstring quoted = L"\"" + exe.wstring() + L"\"";
        REQUIRE(set_run_value(quoted + (c.tray_before ? L" --tray" : L"")));
        RegDeleteKeyValueW(HKEY_CURRENT_USER, APPROVED_RUN_KEY.c_str(), L"Shadeloom");
        const twin::Layout layout =
            twin::layout_for(exe.parent_path(), false, [](ui::MainWindow& w) { w.settings_open = true; });
        REQUIRE(layout.has("settings.tray"));

        Running app(exe, layout);
        open_settings(app.window, layout);
        if (c.mark) REQUIRE(set_binary(APPROVED_RUN_KEY, L"Shadeloom", *c.mark));
        if (c.run_removed) RegDeleteKeyValueW(HKEY_CURRENT_USER, RUN_KEY, L"Shadeloom");
        const RegTree approved_before = approved_tree();
        click_at(app.window, layout.centre("settings.tray"));
        // The save follows the registry step of the same change.
        const std::string now = std::string("close_to_tray = ") + (c.tray_before ? "false" : "true");
        wait_for_text(settings, [&](const std::string& t) { return !lines_starting(t, now).empty(); });
        REQUIRE(lines_starting(read_text(settings), now) == std::vector<std::string>{now});

        const std::optional<RegValue> run = reg_value(RUN_KEY, L"Shadeloom");
        if (c.run_removed) {
            CHECK_FALSE(run);
        } else {
            REQUIRE(run);
            CHECK(run->type == REG_SZ);
            const std::wstring expected = quoted + (c.tray_before ? L"" : L" --tray");
            CHECK(run->data.size() == (expected.size() + 1) * sizeof(wchar_t));
            CHECK(std::wstring(reinterpret_cast<const wchar_t*>(run->data.data())) == expected);
        }
        CHECK(approved_tree() == approved_before);
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, RUN_KEY, L"Shadeloom");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, APPROVED_RUN_KEY.c_str(), L"Shadeloom");
}

TEST_CASE("reset through the settings page scrolled to its end") {
    TempRoot root;
    const fs::path exe = copy_program(root, L"reset");
    const fs::path dir = exe.parent_path();
    write_text(dir / "settings.toml",
               "language = \"ja\"\nclose_to_tray = true\nstart_with_windows = true\n"
               "[window]\ncolor = \"#00AAFF\"\ntab = 1\n");
    const std::wstring run_data = L"\"" + exe.wstring() + L"\" --tray";
    REQUIRE(RegSetKeyValueW(HKEY_CURRENT_USER, RUN_KEY, L"Shadeloom", REG_SZ, run_data.c_str(),
                            DWORD((run_data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS);
    const twin::Layout layout = twin::layout_for(dir, true, [](ui::MainWindow& w) { w.settings_open = true; });
    REQUIRE(layout.has("data.reset"));
    REQUIRE(layout.settings_max_scroll() > 0);
    // Where the button lies once the page is scrolled as far as it goes: inside the viewport.
    const twin::Box& view = layout.boxes.at("settings.scroll");
    const twin::Box& reset = layout.boxes.at("data.reset");
    const float reset_top = reset.y - layout.settings_max_scroll();
    REQUIRE(reset_top >= view.y);
    REQUIRE(reset_top + reset.height <= view.y + view.height);

    Running app(exe, layout);
    open_settings(app.window, layout);
    const RECT c = e2e::client_rect(app.window);
    const POINT middle = layout.centre("settings.scroll");
    send_input::mouse_to(c.left + middle.x, c.top + middle.y);
    e2e::sleep_ms(50);  // pacing: the window sees the pointer arrive before the wheel
    // More notches than the page needs; the page rests at its end before the click.
    const RECT page = screen_box(app.window, layout, "settings.scroll");
    const std::vector<std::uint32_t> top = e2e::screen_picture(page);
    const int notches = int(layout.settings_max_scroll() / 20) + 10;
    for (int i = 0; i < notches; ++i) {
        send_input::mouse_button(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
        e2e::sleep_ms(10);  // pacing between the notches
    }
    REQUIRE_MESSAGE(e2e::wait_still(page, e2e::PATIENCE_MS, &top), "the settings page did not scroll to rest");
    click_at(app.window, layout.centre("data.reset", -layout.settings_max_scroll()));
    CHECK_MESSAGE(e2e::wait_toast(app.window), "no toast after the reset");
    CHECK(shot_of(app.window, "reset-toast.png").width() > 0);

    // Read until the reset's save is there: a read that finds no file parses as the defaults too.
    const std::string text = wait_for_text(dir / "settings.toml", [](const std::string& t) {
        const auto s = parse_settings(t);
        return s && !s->close_to_tray && s->window.color == "#00AAFF";
    });
    const std::optional<Settings> saved = parse_settings(text);
    REQUIRE(saved);
    Settings expected = default_settings();
    expected.language = "ja";
    expected.window = saved->window;
    CHECK(settings_to_toml(expected) == text);
    CHECK(saved->window.color == "#00AAFF");
    CHECK(saved->window.tab == 1);
    CHECK(RegGetValueW(HKEY_CURRENT_USER, RUN_KEY, L"Shadeloom", RRF_RT_REG_SZ, nullptr, nullptr, nullptr) ==
          ERROR_FILE_NOT_FOUND);
    close_and_expect_exit(app.child, app.window);
}

TEST_CASE("the first size counts the page's rows") {
    // In this process, as the program starts: nothing has been dispatched since the models were
    // filled when the window is placed.
    const fs::path dir = twin::fresh_folder(L"shadeloom-first-size");
    write_text(dir / "settings.toml", "[window]\nx = 100\ny = 50\n");
    const auto s = twin::in_process_services(dir);
    {
        toolkit::Win32Platform platform;
        auto started = app_start(s, platform, {});
        REQUIRE(std::holds_alternative<App>(started));
        App& app = std::get<App>(started);
        toolkit::Window& tw = ui::toolkit_window(*app.window);
        const float preferred = app.window->preferred_height();
        // The Values page's six rows and the contrast cards.
        CHECK(preferred > 600);
        CHECK(tw.height() == std::ceil(preferred));
        RECT r{};
        GetWindowRect(static_cast<HWND>(tw.native_handle()), &r);
        CHECK(r.bottom - r.top == std::lround(std::ceil(preferred) * tw.scale_factor()));
        app_finish(app);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
