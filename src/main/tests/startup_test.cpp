#include <doctest/doctest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "main/startup.hpp"
#include "main/tests/core_fixture.hpp"
#include "main/tests/library_text.hpp"

using namespace core_test;

TEST_CASE("data folder") {
    struct Row {
        const char* name;
        bool settings_file;
        bool settings_is_folder;
        bool probe_blocked;
        int appdata;  // 0 unset, 1 a folder, 2 empty
        const char* expected;  // "exe", "appdata", "exe/Shadeloom"
    };
    const Row rows[] = {
        {"settings.toml present", true, false, false, 1, "exe"},
        {"settings.toml present, probe blocked", true, false, true, 1, "exe"},
        {"a folder named settings.toml", true, true, true, 1, "exe"},
        {"writable empty folder", false, false, false, 1, "exe"},
        {"probe blocked", false, false, true, 1, "appdata"},
        {"probe blocked, APPDATA unset", false, false, true, 0, "exe/Shadeloom"},
        {"probe blocked, APPDATA empty", false, false, true, 2, "exe/Shadeloom"},
    };
    for (const Row& row : rows) {
        CAPTURE(std::string(row.name));
        TempDir exe("exe"), roaming("appdata");
        const fs::path probe = exe.path / ".shadeloom-write-test";
        if (row.settings_is_folder) fs::create_directory(exe.path / "settings.toml");
        else if (row.settings_file) write_text(exe.path / "settings.toml", "");
        // Root can write anywhere: a folder of the probe's name makes its creation fail.
        if (row.probe_blocked) fs::create_directory(probe);
        std::optional<fs::path> appdata;
        if (row.appdata == 1) appdata = roaming.path;
        if (row.appdata == 2) appdata = fs::path();

        const fs::path dir = choose_data_dir(exe.path, appdata);
        const std::string expected = row.expected;
        if (expected == "exe") CHECK(dir == exe.path);
        if (expected == "appdata") CHECK(dir == roaming.path / "Shadeloom");
        if (expected == "exe/Shadeloom") CHECK(dir == exe.path / "Shadeloom");
        CHECK(fs::exists(probe) == row.probe_blocked);
        CHECK(fs::is_directory(probe) == row.probe_blocked);
        CHECK_FALSE(fs::exists(exe.path / "Shadeloom"));
        CHECK_FALSE(fs::exists(roaming.path / "Shadeloom"));
    }
}

TEST_CASE("executable folder") {
    CHECK(exe_dir_of(std::nullopt) == ".");
    CHECK(exe_dir_of(fs::path()) == ".");
    CHECK(exe_dir_of(fs::path("shadeloom.exe")) == ".");
    CHECK(exe_dir_of(fs::path("/opt/app/shadeloom.exe")) == fs::path("/opt/app"));
}


TEST_CASE("stored state") {
    SUBCASE("normalised settings, the history cut to the normalised size, favourites as stored") {
        struct Row {
            const char* history_max;
            std::size_t kept;
        };
        for (const Row row : {Row{"100", 100}, Row{"30", 50}, Row{"20", 20}}) {
            CAPTURE(row.history_max);
            TempDir exe("exe");
            write_text(exe.path / "settings.toml",
                       std::string("theme = \"Dark\"\nhistory_max = ") + row.history_max +
                           "\n[picker]\nspot_size = 4\nzoom = 12\ncopy_format = \"HEX\"\n"
                           "[format]\nvisible = [\"hex\", \"hex\", \"rgb\", \"foo\", \"rgb\", \"hex\"]\n"
                           "[window]\ntab = 7\n");
            write_text(exe.path / "library.toml", library_with_history(120, "favorites = [\"#000001\", \"#000001\", \"junk\"]\n"));
            const StoredState s = load_stored_state(exe.path, exe.path, false, "en-US");
            CHECK(s.settings.theme == "system");
            CHECK(s.settings.picker.spot_size == 1);
            CHECK(s.settings.picker.zoom == 10);
            CHECK(s.settings.picker.copy_format == "hex");
            CHECK(s.settings.format.visible == std::vector<std::string>{"hex", "rgb", "hex"});
            CHECK(s.settings.window.tab == 2);
            REQUIRE(s.history.size() == row.kept);
            CHECK(s.history.front() == "#000000");
            char last[16];
            std::snprintf(last, sizeof last, "#%06X", unsigned(row.kept - 1));
            CHECK(s.history.back() == last);  // the newest stay
            CHECK(s.favorites == std::vector<std::string>{"#000001", "#000001", "junk"});
        }
    }
    SUBCASE("the Run value decides start_with_windows both ways") {
        for (const bool in_file : {false, true}) {
            for (const bool run_value : {false, true}) {
                TempDir exe("exe");
                write_text(exe.path / "settings.toml", std::string("start_with_windows = ") +
                                                           (in_file ? "true" : "false") + "\n");
                CHECK(load_stored_state(exe.path, exe.path, run_value, "en-US").settings.start_with_windows ==
                      run_value);
            }
        }
    }
    SUBCASE("start colour, the stored text kept") {
        struct Row {
            const char* text;
            Rgb expected;
        };
        for (const Row row : {Row{"", DEFAULT_START_COLOR}, Row{"junk", DEFAULT_START_COLOR},
                              Row{"red", {255, 0, 0}}, Row{"#00aaff", {0, 0xAA, 0xFF}}}) {
            CAPTURE(row.text);
            TempDir exe("exe");
            write_text(exe.path / "settings.toml", std::string("[window]\ncolor = \"") + row.text + "\"\n");
            const StoredState s = load_stored_state(exe.path, exe.path, false, "en-US");
            CHECK(s.start_color == row.expected);
            CHECK(s.settings.window.color == row.text);
        }
    }
    SUBCASE("languages beside the executable, not in the data folder") {
        TempDir exe("exe"), data("data");
        write_text(exe.path / "Languages" / "eo.toml", "[meta]\nname = \"Esperanto\"\n");
        write_text(data.path / "Languages" / "xx.toml", "[meta]\nname = \"Xx\"\n");
        write_text(data.path / "settings.toml", "language = \"eo\"\n");
        const StoredState s = load_stored_state(exe.path, data.path, false, "en-US");
        REQUIRE(s.i18n);
        bool has_xx = false;
        for (const Language& l : s.i18n->languages) has_xx = has_xx || l.code == "xx";
        CHECK_FALSE(has_xx);
        CHECK(s.i18n->languages[s.i18n->current].code == "eo");
    }
    SUBCASE("no language stored: the user locale decides") {
        TempDir exe("exe");
        const StoredState s = load_stored_state(exe.path, exe.path, false, "ko-KR");
        CHECK(s.i18n->languages[s.i18n->current].code == "ko");
        CHECK(s.settings.language.empty());
    }
}

TEST_CASE("Windows 11 test") {
    struct Row {
        std::optional<std::u16string> build;
        bool before;
    };
    const Row rows[] = {
        {u"22000", false}, {u"21999", true},      {u" 22631 ", false},       {u"+22631", false},
        {u"22631a", true}, {u"-1", true},         {u"4294967296", true},     {u"4294967295", false},
        {std::nullopt, true}, {u"", true},        {u"+", true},              {u"\u300022631\t", false},
        {u"7601", true},   {std::u16string(1, char16_t(0xD800)) + u"22631", true},
    };
    for (const Row& row : rows) {
        CAPTURE(row.before);
        CHECK(is_before_windows_11(row.build) == row.before);
    }
}

TEST_CASE("tray marker") {
    struct Row {
        std::vector<std::u16string> args;
        bool marker;
    };
    const Row rows[] = {
        {{u"shadeloom.exe", u"--tray"}, true},
        {{u"--tray"}, true},  // the program's own path is compared too
        {{u"shadeloom.exe"}, false},
        {{}, false},
        {{u"shadeloom.exe", u"--Tray"}, false},
        {{u"shadeloom.exe", u"--tray=1"}, false},
        {{u"shadeloom.exe", u" --tray"}, false},
        {{u"shadeloom.exe", std::u16string(u"--tray") + char16_t(0xDC00)}, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.args.size());
        CHECK(has_tray_marker(row.args) == row.marker);
    }
}

TEST_CASE("placement arithmetic") {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct WidthRow {
        std::optional<float> saved;
        double work;
        float width;
    };
    const WidthRow widths[] = {
        {std::nullopt, 1280, 400}, {std::nullopt, 400, 400}, {1000.f, 2560, 560}, {200.f, 2560, 380},
        {450.f, 400, 400},         {std::nullopt, 0, 380},   {std::nullopt, 300, 380},
        {nan, 1280, 400},          {inf, 1280, 560},         {-inf, 1280, 380},
    };
    for (const WidthRow& row : widths) {
        CAPTURE(row.work);
        CHECK(placement_width(row.saved, row.work) == row.width);
    }
    struct HeightRow {
        double preferred;
        double work;
        float height;
    };
    const HeightRow heights[] = {
        {612.4, 693.33, 613}, {500, 300, 360}, {900, 693.33, 693.33f}, {100, 1000, 360},
        {std::nan(""), 1000, 360}, {std::numeric_limits<double>::infinity(), 1000, 360}, {612, 0, 360},
    };
    for (const HeightRow& row : heights) {
        CAPTURE(row.preferred);
        CHECK(placement_height(row.preferred, row.work) == doctest::Approx(row.height));
    }
}
