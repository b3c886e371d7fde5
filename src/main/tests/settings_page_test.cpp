#include <doctest/doctest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "main/settings_page.hpp"
#include "main/tests/core_fixture.hpp"
#include "main/view.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/window/window.hpp"
#include "ui/segmented_control.hpp"
#include "ui/tr.hpp"

using namespace core_test;
using namespace std::chrono_literals;

namespace {

void start_with(CoreFixture& f, const std::string& settings_text, const std::string& library_text = "") {
    write_text(f.exe.path / "settings.toml", settings_text.empty() ? "\n" : settings_text);
    if (!library_text.empty()) write_text(f.exe.path / "library.toml", library_text);
    REQUIRE(f.start());
}

// The log without the entries of styling and placement.
std::vector<std::string> effects(const CoreFixture& f) {
    std::vector<std::string> out;
    for (const std::string& e : f.log)
        if (e.rfind("register_hotkey", 0) == 0 || e.rfind("tray", 0) == 0 || e.rfind("autostart", 0) == 0) out.push_back(e);
    return out;
}

std::string history_text(int count) {
    std::string text = "history = [";
    for (int i = 0; i < count; ++i) {
        char entry[16];
        std::snprintf(entry, sizeof entry, "\"#%06X\",", i + 1);
        text += entry;
    }
    return text + "]\n";
}

// English first, then by name: 中文, 日本語, 한국어.
constexpr int KO = 3;

void set_every_index(ui::MainWindow& w, int index) {
    for (auto* p : {&w.theme_index, &w.hotkey_preset_index, &w.hotkey_key_index, &w.spot_index, &w.zoom_index,
                    &w.copy_format_index, &w.history_size_index, &w.language_index})
        p->set(index);
}

int revision(CoreFixture& f) { return ui::tr_global(f.window())->revision(); }

}  // namespace

TEST_CASE("page values for the stored settings") {
    const LanguageSet languages = load_languages({});
    const std::vector<std::string> keys = build_hotkey_keys();
    struct Row {
        const char* name;
        std::function<void(Settings&)> change;
        std::function<int(const PageValues&)> field;
        int expected;
    };
    const Row rows[] = {
        {"theme dark", [](Settings& s) { s.theme = "dark"; }, [](const PageValues& p) { return p.theme; }, 2},
        {"theme light", [](Settings& s) { s.theme = "light"; }, [](const PageValues& p) { return p.theme; }, 1},
        {"theme other", [](Settings& s) { s.theme = "Dark"; }, [](const PageValues& p) { return p.theme; }, 0},
        {"preset", [](Settings& s) { s.picker.hotkey_mods = "win+alt"; }, [](const PageValues& p) { return p.hotkey_preset; }, 5},
        {"preset unknown", [](Settings& s) { s.picker.hotkey_mods = "control+win"; }, [](const PageValues& p) { return p.hotkey_preset; }, 0},
        {"key ignoring case", [](Settings& s) { s.picker.hotkey_key = "c"; }, [](const PageValues& p) { return p.hotkey_key; }, 3},
        {"key F12", [](Settings& s) { s.picker.hotkey_key = "F12"; }, [](const PageValues& p) { return p.hotkey_key; }, 48},
        {"key unknown", [](Settings& s) { s.picker.hotkey_key = "F13"; }, [](const PageValues& p) { return p.hotkey_key; }, 0},
        {"spot", [](Settings& s) { s.picker.spot_size = 9; }, [](const PageValues& p) { return p.spot; }, 4},
        {"spot unknown", [](Settings& s) { s.picker.spot_size = 4; }, [](const PageValues& p) { return p.spot; }, 0},
        {"zoom", [](Settings& s) { s.picker.zoom = 6; }, [](const PageValues& p) { return p.zoom; }, 0},
        {"zoom unknown", [](Settings& s) { s.picker.zoom = 7; }, [](const PageValues& p) { return p.zoom; }, 2},
        {"copy format", [](Settings& s) { s.picker.copy_format = "custom"; }, [](const PageValues& p) { return p.copy_format; }, 12},
        {"copy format exact text", [](Settings& s) { s.picker.copy_format = "RGB"; }, [](const PageValues& p) { return p.copy_format; }, 0},
        {"history", [](Settings& s) { s.history_max = 100; }, [](const PageValues& p) { return p.history_size; }, 2},
        {"history unknown", [](Settings& s) { s.history_max = 30; }, [](const PageValues& p) { return p.history_size; }, 1},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        Settings s = default_settings();
        row.change(s);
        CHECK(row.field(page_values_for(s, languages, keys)) == row.expected);
    }
}

TEST_CASE("pushing the settings") {
    CoreFixture f;
    start_with(f, "theme = \"dark\"\nhistory_max = 100\n[picker]\nhotkey_mods = \"control+win\"\nhotkey_key = \"c\"\n"
                  "zoom = 20\ncopy_format = \"hsl\"\n[format]\ncustom = \"{r}-{g}\"\nhex_upper = false\n[window]\ntab = 2\n");
    ui::MainWindow& w = f.window();
    CHECK(w.theme_index() == 2);
    CHECK(w.hotkey_preset_index() == 0);
    CHECK(w.hotkey_key_index() == 3);
    CHECK(w.zoom_index() == 4);
    CHECK(w.copy_format_index() == 2);
    CHECK(w.history_size_index() == 2);
    CHECK(w.custom_template() == "{r}-{g}");
    CHECK_FALSE(w.hex_upper());
    CHECK(w.current_tab() == 2);
    // A push writes every control of the page and must not look like the user's input.
    int invoked = 0;
    w.settings_changed = [&] { ++invoked; };
    w.reset_settings = [&] { ++invoked; };
    w.toggle_format = [&](std::string) { ++invoked; };
    w.tab_changed = [&](int) { ++invoked; };
    f.state().settings = default_settings();
    push_settings_to_ui(f.state(), w);
    apply_language(f.state(), w);
    f.advance(0ms);
    CHECK(w.theme_index() == 0);
    CHECK(w.current_tab() == 0);
    CHECK(invoked == 0);
}

TEST_CASE("reading the page back and acting on it") {
    struct Row {
        const char* name;
        std::string settings;
        std::function<void(ui::MainWindow&)> change;
        std::optional<HotkeyOutcome> hotkey = HotkeyOutcome{"Ctrl+Alt+C", "", std::nullopt};
        std::vector<std::string> effects;
        std::string toast;
        int revision_delta = 0;
        bool theme = false;
        std::function<void(const Settings&)> check = [](const Settings&) {};
    };
    const HotkeyOutcome taken{"Ctrl+Alt+D", "taken", std::string("Hotkey taken")};
    const HotkeyOutcome taken_ko{"Ctrl+Alt+C", "사용 중", std::string("사용 중")};
    const std::vector<Row> rows = {
        {"copy format only, language follows the locale", "",
         [](ui::MainWindow& w) { w.copy_format_index.set(3); }, {}, {}, "", 0, false,
         [](const Settings& s) {
             CHECK(s.picker.copy_format == "hsv");
             CHECK(s.language.empty());
         }},
        {"the pin on the defaults", "", [](ui::MainWindow& w) { w.always_on_top.set(true); }, {}, {}, "", 0, false,
         [](const Settings& s) {
             CHECK(s.always_on_top);
             CHECK(s.language.empty());
         }},
        {"language en to ko, the hotkey registering", "language = \"en\"\n",
         [](ui::MainWindow& w) { w.language_index.set(KO); }, {},
         {"tray texts Shadeloom|색상 추출|Shadeloom 열기|종료", "register_hotkey"}, "", 1, false,
         [](const Settings& s) { CHECK(s.language == "ko"); }},
        {"language en to ko, the hotkey taken: no toast", "language = \"en\"\n",
         [](ui::MainWindow& w) { w.language_index.set(KO); }, taken_ko,
         {"tray texts Shadeloom|색상 추출|Shadeloom 열기|종료", "register_hotkey"}, "", 1, false,
         [](const Settings& s) { CHECK(s.language == "ko"); }},
        {"a key that is taken", "", [](ui::MainWindow& w) { w.hotkey_key_index.set(4); }, taken, {"register_hotkey"},
         "Hotkey taken", 0, false, [](const Settings& s) { CHECK(s.picker.hotkey_key == "D"); }},
        {"a key that registers", "", [](ui::MainWindow& w) { w.hotkey_preset_index.set(1); }, {}, {"register_hotkey"}, "",
         0, false, [](const Settings& s) { CHECK(s.picker.hotkey_mods == "ctrl+shift"); }},
        {"theme", "", [](ui::MainWindow& w) { w.theme_index.set(2); }, {}, {}, "", 0, true,
         [](const Settings& s) { CHECK(s.theme == "dark"); }},
        {"close to tray while starting with Windows", "start_with_windows = true\n",
         [](ui::MainWindow& w) { w.close_to_tray.set(true); }, {}, {"tray 1", "autostart command 1"}, ""},
        {"close to tray off while starting with Windows", "start_with_windows = true\nclose_to_tray = true\n",
         [](ui::MainWindow& w) { w.close_to_tray.set(false); }, {}, {"tray 0", "autostart command 0"}, ""},
        {"close to tray without starting with Windows", "", [](ui::MainWindow& w) { w.close_to_tray.set(true); }, {},
         {"tray 1"}, ""},
        {"starting with Windows", "", [](ui::MainWindow& w) { w.start_with_windows.set(true); }, {}, {"autostart 10"}, ""},
        {"clamped below", "theme = \"dark\"\nhistory_max = 100\n[picker]\nzoom = 20\nspot_size = 9\ncopy_format = \"custom\"\n"
         "hotkey_mods = \"win+alt\"\nhotkey_key = \"F12\"\n",
         [](ui::MainWindow& w) { set_every_index(w, -1); },
         {}, {"register_hotkey"}, "", 0, true,
         [](const Settings& s) {
             CHECK(s.theme == "system");
             CHECK(s.picker.hotkey_mods == "ctrl+alt");
             CHECK(s.picker.hotkey_key == "");
             CHECK(s.picker.spot_size == 1);
             CHECK(s.picker.zoom == 6);
             CHECK(s.picker.copy_format == "hex");
             CHECK(s.history_max == 20);
             CHECK(s.language.empty());
         }},
        {"clamped past the end", "language = \"ko\"\n",
         [](ui::MainWindow& w) { set_every_index(w, 99); },
         {}, {"register_hotkey"}, "", 0, true,
         [](const Settings& s) {
             CHECK(s.theme == "dark");
             CHECK(s.picker.hotkey_mods == "win+alt");
             CHECK(s.picker.hotkey_key == "");
             CHECK(s.picker.spot_size == 9);
             CHECK(s.picker.zoom == 20);
             CHECK(s.picker.copy_format == "custom");
             CHECK(s.history_max == 100);
             CHECK(s.language == "ko");
         }},
        {"values outside the lists kept through another change", "[picker]\nhotkey_mods = \"control+win\"\nhotkey_key = \"F13\"\n",
         [](ui::MainWindow& w) { w.hex_hash.set(false); }, {}, {}, "", 0, false,
         [](const Settings& s) {
             CHECK(s.picker.hotkey_mods == "control+win");
             CHECK(s.picker.hotkey_key == "F13");
             CHECK_FALSE(s.format.hex_hash);
         }},
        {"a lower-case key kept", "[picker]\nhotkey_key = \"c\"\n", [](ui::MainWindow& w) { w.auto_copy.set(false); }, {},
         {}, "", 0, false, [](const Settings& s) { CHECK(s.picker.hotkey_key == "c"); }},
    };
    for (const Row& row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        CoreFixture f;
        f.hotkey_outcome = row.hotkey;
        // Start-up takes starting with Windows from the Run value.
        f.run_value = row.settings.find("start_with_windows = true") != std::string::npos;
        start_with(f, row.settings);
        ui::MainWindow& w = f.window();
        w.toast_visible.set(false);
        f.log.clear();
        f.theme_reads = 0;
        const int saves = f.saves;
        const int rev = revision(f);
        row.change(w);
        w.settings_changed();
        const std::vector<std::string> done = effects(f);
        std::string done_text;
        for (const auto& e : done) done_text += e + "; ";
        CAPTURE(done_text);
        CHECK(done == row.effects);
        CHECK((f.theme_reads > 0) == row.theme);
        CHECK(revision(f) - rev == row.revision_delta);
        CHECK(w.toast_visible() == !row.toast.empty());
        if (!row.toast.empty()) CHECK(w.toast_text() == row.toast);
        if (row.hotkey) CHECK(w.hotkey_error() == row.hotkey->error);
        row.check(f.state().settings);
        f.advance(500ms);
        CHECK(f.saves == saves + 1);
    }
}

TEST_CASE("every switch of the page reaches its own setting") {
    struct Row {
        const char* name;
        toolkit::Property<bool> ui::MainWindow::*page_switch;
        bool& (*field)(Settings&);
    };
    const Row rows[] = {
        {"always on top", &ui::MainWindow::always_on_top, [](Settings& s) -> bool& { return s.always_on_top; }},
        {"close to tray", &ui::MainWindow::close_to_tray, [](Settings& s) -> bool& { return s.close_to_tray; }},
        {"start with Windows", &ui::MainWindow::start_with_windows, [](Settings& s) -> bool& { return s.start_with_windows; }},
        {"hide the window", &ui::MainWindow::hide_window, [](Settings& s) -> bool& { return s.picker.hide_window; }},
        {"auto copy", &ui::MainWindow::auto_copy, [](Settings& s) -> bool& { return s.picker.auto_copy; }},
        {"upper-case hex", &ui::MainWindow::hex_upper, [](Settings& s) -> bool& { return s.format.hex_upper; }},
        {"hex with #", &ui::MainWindow::hex_hash, [](Settings& s) -> bool& { return s.format.hex_hash; }},
    };
    for (const Row& row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        CoreFixture f;
        start_with(f, "");
        ui::MainWindow& w = f.window();
        Settings expected = f.state().settings;
        bool& field = row.field(expected);
        field = !field;
        toolkit::Property<bool>& page_switch = w.*row.page_switch;
        page_switch.set(!page_switch());
        w.settings_changed();
        // Only the flipped switch's field changes: a swapped read-back moves another one.
        CHECK(f.state().settings == expected);
    }
}

TEST_CASE("a language change") {
    CoreFixture f;
    start_with(f, "language = \"en\"\n");
    ui::MainWindow& w = f.window();
    w.language_index.set(KO);
    w.settings_changed();
    CHECK(f.state().i18n->languages[f.state().i18n->current].code == "ko");
    CHECK(w.language_index() == KO);
    CHECK(w.ui_font_family() == "Malgun Gothic");
    CHECK(w.hotkey_keys()->row_data(0) == "없음");
    CHECK(w.harmony_rows()->row_data(0)->title == "보색");
}

TEST_CASE("the history size") {
    struct Row {
        const char* settings;
        int index;
        std::size_t kept;
    };
    for (const Row& row : {Row{"history_max = 100\n", 0, 20}, Row{"history_max = 20\n", 2, 20}}) {
        CoreFixture f;
        start_with(f, row.settings, history_text(row.index == 0 ? 35 : 20));
        f.window().history_size_index.set(row.index);
        f.window().settings_changed();
        REQUIRE(f.state().history.size() == row.kept);
        CHECK(f.state().history.front() == "#000001");
        CHECK(f.window().history_items()->row_count() == row.kept);
    }
}

TEST_CASE("no window: the page is not read and nothing is saved") {
    CoreFixture f;
    start_with(f, "");
    const Settings before = f.state().settings;
    f.window().always_on_top.set(true);
    f.state().ui.reset();
    f.log.clear();
    const int saves = f.saves;
    apply_settings_page(f.state());
    f.advance(1s);
    CHECK(f.state().settings == before);
    CHECK(f.log.empty());
    CHECK(f.saves == saves);
}

TEST_CASE("reset") {
    CoreFixture f;
    f.run_value = true;
    f.hotkey_outcome = HotkeyOutcome{"Ctrl+Alt+C", "使用中", std::string("taken")};
    start_with(f,
               "language = \"ja\"\ntheme = \"dark\"\nclose_to_tray = true\nstart_with_windows = true\nhistory_max = 100\n"
               "[picker]\nzoom = 20\n[format]\nhex_upper = false\nvisible = [\"cmyk\"]\n"
               "[window]\nx = 10\ny = 20\nw = 450.0\ncolor = \"#00AAFF\"\ntab = 1\n",
               history_text(100));
    ui::MainWindow& w = f.window();
    const Settings before = f.state().settings;
    const int rev = revision(f);
    const std::size_t current = f.state().i18n->current;
    f.log.clear();
    f.theme_reads = 0;
    w.reset_settings();

    Settings expected = default_settings();
    expected.language = "ja";
    expected.window = before.window;
    CHECK(f.state().settings == expected);
    CHECK(f.state().settings.window.x == 10);
    CHECK(effects(f) == std::vector<std::string>{"autostart 00", "tray 0", "register_hotkey"});
    CHECK(f.theme_reads > 0);
    CHECK(w.hotkey_error() == "使用中");
    CHECK(w.toast_visible());
    CHECK(w.toast_text() == lookup_text(*f.state().i18n, "toast.settings_reset"));
    CHECK(revision(f) == rev);
    CHECK(f.state().i18n->current == current);
    CHECK(f.state().history.size() == 100);
    CHECK(w.theme_index() == 0);
    CHECK_FALSE(w.close_to_tray());
    CHECK(w.zoom_index() == 2);
    CHECK(w.current_tab() == 1);
    CHECK(w.hex_text() == "#00AAFF");
    CHECK(w.hex_input() == "#00AAFF");
    CHECK(w.format_options()->row_data(0)->is_visible);
    const int saves = f.saves;
    f.advance(500ms);
    CHECK(f.saves == saves + 1);
}

TEST_CASE("reset in English shows its toast text") {
    CoreFixture f;
    start_with(f, "");
    f.window().reset_settings();
    CHECK(f.window().toast_text() == "Settings restored to defaults");
}

TEST_CASE("applying the language") {
    SUBCASE("Korean: font, names, keys, presets, labels and the tray") {
        CoreFixture f;
        start_with(f, "language = \"ko\"\n");
        ui::MainWindow& w = f.window();
        CHECK(w.ui_font_family() == "Malgun Gothic");
        CHECK(w.languages()->rows() == std::vector<std::string>{"English", "中文", "日本語", "한국어"});
        CHECK(w.language_index() == KO);
        const auto keys = w.hotkey_keys()->rows();
        REQUIRE(keys.size() == 49);
        CHECK(keys[0] == "없음");
        CHECK(keys[1] == "A");
        CHECK(keys[48] == "F12");
        CHECK(w.hotkey_presets()->rows() ==
              std::vector<std::string>{"Ctrl + Alt", "Ctrl + Shift", "Alt + Shift", "Ctrl + Alt + Shift", "Win + Shift", "Win + Alt"});
        const auto labels = w.format_labels()->rows();
        REQUIRE(labels.size() == 13);
        CHECK(labels[0] == "HEX");
        CHECK(labels[10] == "10진수");
        CHECK(labels[12] == "사용자 지정");
        CHECK(f.count("tray texts Shadeloom|색상 추출|Shadeloom 열기|종료") == 1);
    }
    SUBCASE("English: None first; a user language without a font gets Segoe UI") {
        CoreFixture f;
        fs::create_directories(f.exe.path / "Languages");
        write_text(f.exe.path / "Languages" / "xx.toml", "[meta]\nname = \"Zz Test\"\n");
        start_with(f, "language = \"xx\"\n");
        ui::MainWindow& w = f.window();
        REQUIRE(w.languages()->row_count() == 5);
        CHECK(w.languages()->rows()[1] == "Zz Test");
        CHECK(w.language_index() == 1);
        CHECK(w.ui_font_family() == "Segoe UI");
        CHECK(w.hotkey_keys()->rows()[0] == "None");
    }
    SUBCASE("no host: no tray texts") {
        CoreFixture f;
        f.host_available = false;
        start_with(f, "");
        CHECK(f.count("tray texts") == 0);
        CHECK(f.window().hotkey_keys()->row_count() == 49);
    }
}

TEST_CASE("toggling a visible format") {
    using List = std::vector<std::string>;
    struct Row {
        List before;
        const char* id;
        List after;
        bool saved;
    };
    const Row rows[] = {
        {{"hex", "rgb", "hsl"}, "hex", {"rgb", "hsl"}, true},
        {{"hex"}, "hex", {"hex"}, true},
        {{"hex", "rgb"}, "custom", {"hex", "rgb", "custom"}, true},
        {{"hex", "cmyk"}, "oklch", {"hex", "cmyk", "oklch"}, true},
        {{"hex", "rgb", "hex"}, "hex", {"rgb"}, true},
        {{"hex", "hex"}, "hex", {"hex", "hex"}, true},
        {{"hex", "rgb"}, "foo", {"hex", "rgb"}, false},
        {{"hex", "rgb"}, "HEX", {"hex", "rgb"}, false},
    };
    for (const Row& row : rows) {
        const std::string id = row.id;
        CAPTURE(id);
        CoreFixture f;
        start_with(f, "");
        AppState& s = f.state();
        s.settings.format.visible = row.before;
        refresh_format_list(s, f.window());
        f.window().hex_input.set("#12");
        const int saves = f.saves;
        f.window().toggle_format(row.id);
        CHECK(s.settings.format.visible == row.after);
        CHECK(f.window().hex_input() == "#12");
        List shown;
        for (const auto& option : f.window().format_options()->rows())
            if (option.is_visible) shown.push_back(option.id);
        List expected_shown;
        for (std::string_view known : FORMAT_ORDER)
            if (std::find(row.after.begin(), row.after.end(), known) != row.after.end()) expected_shown.emplace_back(known);
        CHECK(shown == expected_shown);
        f.advance(500ms);
        CHECK(f.saves == saves + (row.saved ? 1 : 0));
    }
    SUBCASE("without a window: no change, but a save") {
        CoreFixture f;
        start_with(f, "");
        const List before = f.state().settings.format.visible;
        f.state().ui.reset();
        const int saves = f.saves;
        toggle_visible_format(f.state(), "cmyk");
        f.advance(500ms);
        CHECK(f.state().settings.format.visible == before);
        CHECK(f.saves == saves + 1);
    }
}

TEST_CASE("the title bar's pin through the window") {
    CoreFixture f;
    start_with(f, "");
    f.advance(0ms);
    toolkit::Element* pin = toolkit::find_by_test_name(f.twin(), "title.pin");
    REQUIRE(pin);
    const toolkit::Point p = pin->window_position();
    const float x = p.x + pin->width() / 2, y = p.y + pin->height() / 2;
    f.backend().pointer_move(x, y);
    f.backend().pointer_press(x, y, toolkit::PointerButton::left);
    f.backend().pointer_release(x, y, toolkit::PointerButton::left);
    CHECK(f.state().settings.always_on_top);
    CHECK(f.state().settings.language.empty());
    CHECK(f.backend().always_on_top());
    CHECK(f.count("register_hotkey") == 1);
    f.advance(500ms);
    const std::string saved = read_text(f.exe.path / "settings.toml");
    CHECK(saved.find("always_on_top = true") != std::string::npos);
    CHECK(saved.find("language = \"\"") != std::string::npos);
}

TEST_CASE("choosing Korean in the language combo relabels the tabs at once") {
    CoreFixture f;
    start_with(f, "");
    f.advance(0ms);
    auto centre = [&f](std::string_view name) {
        toolkit::Element* e = toolkit::find_by_test_name(f.twin(), name);
        REQUIRE(e);
        const toolkit::Point p = e->window_position();
        return toolkit::Point{p.x + e->width() / 2, p.y + e->height() / 2};
    };
    auto click = [&f](toolkit::Point p) {
        f.backend().pointer_move(p.x, p.y);
        f.backend().pointer_press(p.x, p.y, toolkit::PointerButton::left);
        f.backend().pointer_release(p.x, p.y, toolkit::PointerButton::left);
    };
    auto tab_titles = [&f] {
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) {
            auto* item = dynamic_cast<ui::SegmentItem*>(toolkit::find_by_test_name(f.twin(), "tabs." + std::to_string(i)));
            REQUIRE(item);
            out.push_back(item->label_text().text());
        }
        return out;
    };
    CHECK(tab_titles() == std::vector<std::string>{"Values", "Harmony", "Library"});
    click(centre("title.gear"));
    f.advance(400ms);
    REQUIRE(f.window().settings_open());
    click(centre("settings.language"));
    f.advance(16ms);
    // English is shown; Korean is the fourth entry.
    for (int i = 0; i < KO; ++i) {
        f.backend().key_press(toolkit::Key::down);
        f.backend().key_release(toolkit::Key::down);
    }
    f.backend().key_press(toolkit::Key::enter);
    f.backend().key_release(toolkit::Key::enter);
    CHECK(f.state().settings.language == "ko");
    CHECK(tab_titles() == std::vector<std::string>{"색상 값", "배색", "보관함"});
    f.advance(500ms);
    CHECK(read_text(f.exe.path / "settings.toml").find("language = \"ko\"") != std::string::npos);
}
