/*
 * Tests loading and saving both files in real temporary folders. They cover defaults for missing
 * or unreadable files, byte-exact round trips, creation of the data folder, non-ASCII paths, and
 * one failed file not stopping the other. They also cover the .bak copy that the first save keeps
 * of a file that failed to load. Each test case works in its own TempDir.
 */
#include <doctest/doctest.h>

#include <algorithm>

#include "settings/store.hpp"
#include "temp_dir.hpp"

using namespace shadeloom;
using shadeloom::test::read_bytes;
using shadeloom::test::TempDir;
using shadeloom::test::write_bytes;
namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Differs from the defaults in several fields, so a save that wrote the defaults cannot pass
// check_saved. Loading does not normalize, so "lab" must come back exactly as saved.
Settings changed_settings() {
    Settings s = default_settings();
    s.language = "ja";
    s.theme = "dark";
    s.picker.zoom = 14;
    s.format.visible = {"hex", "lab"};
    // Positional fields: x 120, y -80, w 420, h left empty to check that no line is written for
    // it, then colour and tab 2. 420.0f also tests the ".0" that append_float adds.
    s.window = {120, -80, 420.0f, {}, "#123ABC", 2};
    return s;
}

const Strings HISTORY = {"#123ABC", "#FF6B35"};
const Strings FAVORITES = {"#000000"};

// Both files as they should be after saving changed_settings() and the lists.
void check_saved(const fs::path& dir) {
    CHECK(read_bytes(dir / "settings.toml") == settings_to_toml(changed_settings()));
    CHECK(read_bytes(dir / "library.toml") == library_to_toml({HISTORY, FAVORITES}));
    // After a successful save the temporary file has been moved over the target, so none is left.
    CHECK_FALSE(fs::exists(dir / "settings.tmp"));
    CHECK_FALSE(fs::exists(dir / "library.tmp"));
}

void save_changed(const fs::path& dir) { save_all(dir, changed_settings(), HISTORY, FAVORITES); }

}  // namespace

TEST_CASE("missing files give the defaults") {
    TempDir temp;
    // The folder "nowhere" does not exist; loading must not create it or fail.
    CHECK(load_settings(temp / "nowhere") == default_settings());
    CHECK(load_library(temp / "nowhere") == Library{});
    CHECK(load_settings(temp.path()) == default_settings());
    CHECK(load_library(temp.path()) == Library{});
}

TEST_CASE("saved files read back, byte for byte and with LF endings") {
    TempDir temp;
    save_changed(temp.path());
    check_saved(temp.path());
    // The text is built with '\n' and written as bytes, so no CR appears on Windows either.
    CHECK(read_bytes(temp / "settings.toml")->find('\r') == std::string::npos);
    CHECK(load_settings(temp.path()) == changed_settings());
    CHECK(load_library(temp.path()) == Library{HISTORY, FAVORITES});
}

TEST_CASE("the data folder and its parents are created") {
    TempDir temp;
    save_changed(temp / "a" / "b" / "c");
    check_saved(temp / "a" / "b" / "c");
}

TEST_CASE("a folder with non-ASCII characters") {
    TempDir temp;
    // The name runs through the wide-character CreateFileW and MoveFileExW, so it must survive
    // outside the ANSI code page.
    const fs::path dir = temp / fs::path(u8"Schön Ünïcode 色彩 🎨");
    save_changed(dir);
    check_saved(dir);
    CHECK(load_settings(dir) == changed_settings());
    CHECK(load_library(dir) == Library{HISTORY, FAVORITES});
}

TEST_CASE("a directory in place of a file reads as unreadable") {
    TempDir temp;
    // Reading a directory fails, and since the entry exists it counts as a failed load; the
    // defaults come back either way.
    fs::create_directory(temp / "settings.toml");
    fs::create_directory(temp / "library.toml");
    CHECK(load_settings(temp.path()) == default_settings());
    CHECK(load_library(temp.path()) == Library{});
}

TEST_CASE("files are read as bytes, not as text") {
    TempDir temp;
    // Text mode on Windows would stop at Ctrl-Z and accept the valid part.
    write_bytes(temp / "settings.toml", "theme = \"dark\"\n\x1A\n");
    CHECK(load_settings(temp.path()) == default_settings());
    // CRLF line endings are valid TOML, so the same content with CRs still loads.
    write_bytes(temp / "settings.toml", "theme = \"dark\"\r\n[picker]\r\nzoom = 6\r\n");
    Settings expected = default_settings();
    expected.theme = "dark";
    expected.picker.zoom = 6;
    CHECK(load_settings(temp.path()) == expected);
}

TEST_CASE("a data folder that cannot be created: nothing is written") {
    TempDir temp;
    write_bytes(temp / "file", "x");
    // A regular file is in the way of both folders, so create_directories fails and save_file
    // stops before writing anything.
    for (const fs::path& dir : {temp / "file", temp / "file" / "sub"}) {
        CAPTURE(dir.string());
        save_changed(dir);
    }
    CHECK(read_bytes(temp / "file") == "x");
    // Only "file" is left in the folder: no temporary file and no settings or library file.
    CHECK(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()) == 1);
}

TEST_CASE("a failed file is abandoned, the other one is still written") {
    TempDir temp;
    SUBCASE("the temporary file cannot be created") {
        write_bytes(temp / "settings.toml", "old");
        // A directory named settings.tmp makes the temporary write fail, so the old settings.toml
        // stays as it is.
        fs::create_directory(temp / "settings.tmp");
        save_changed(temp.path());
        CHECK(read_bytes(temp / "settings.toml") == "old");
    }
    SUBCASE("the move over the target fails") {
        // A non-empty directory at the target makes the move fail; the temporary file is left
        // holding the new text.
        fs::create_directories(temp / "settings.toml" / "inside");
        save_changed(temp.path());
        CHECK(fs::is_directory(temp / "settings.toml" / "inside"));
        CHECK(read_bytes(temp / "settings.tmp") == settings_to_toml(changed_settings()));
    }
    SUBCASE("history_max does not fit a TOML integer") {
        write_bytes(temp / "settings.toml", "old");
        Settings s = changed_settings();
        // 2^63, one past the largest TOML integer, so settings_to_toml returns nothing and not
        // even a temporary file is written.
        s.history_max = 9223372036854775808u;
        save_all(temp.path(), s, HISTORY, FAVORITES);
        CHECK(read_bytes(temp / "settings.toml") == "old");
        CHECK_FALSE(fs::exists(temp / "settings.tmp"));
    }
    // In every subcase library.toml is still written in full.
    CHECK(read_bytes(temp / "library.toml") == library_to_toml({HISTORY, FAVORITES}));
    CHECK_FALSE(fs::exists(temp / "library.tmp"));
}

TEST_CASE("a stale temporary file is overwritten") {
    TempDir temp;
    // CREATE_ALWAYS truncates the stale files; check_saved compares whole files, so any leftover
    // tail of the 100000 bytes would fail it.
    write_bytes(temp / "settings.tmp", std::string(100000, 'x'));
    write_bytes(temp / "library.tmp", "junk");
    save_changed(temp.path());
    check_saved(temp.path());
}

TEST_CASE("a file that failed to load is kept as .bak by the first save") {
    // The settings file ends in an unclosed array and fails to parse; the library file parses but
    // holds an integer in a list of strings, which read_value rejects.
    const std::string broken_settings = "theme = \"dark\"\nzoom = [\n";
    const std::string broken_library = "history = [\"#FF0000\"]\nfavorites = [\"#00FF00\", 1]\n";
    TempDir temp;
    write_bytes(temp / "settings.toml", broken_settings);
    write_bytes(temp / "library.toml", broken_library);
    CHECK(load_settings(temp.path()) == default_settings());
    CHECK(load_library(temp.path()) == Library{});

    save_changed(temp.path());
    check_saved(temp.path());
    CHECK(read_bytes(temp / "settings.toml.bak") == broken_settings);
    CHECK(read_bytes(temp / "library.toml.bak") == broken_library);

    // Only the first save keeps a copy: the next one replaces a file of its own.
    save_all(temp.path(), default_settings(), {}, {});
    CHECK(read_bytes(temp / "settings.toml.bak") == broken_settings);
    CHECK(read_bytes(temp / "library.toml.bak") == broken_library);
    CHECK_FALSE(fs::exists(temp / "settings.toml.1.bak"));
    CHECK_FALSE(fs::exists(temp / "library.toml.1.bak"));
}

TEST_CASE("the copy of a broken file takes the first free name and never replaces a file") {
    const std::string broken = "always_on_top = \"yes\"\n";
    const std::string own = "# my own backup, keep me\ntheme = \"dark\"\n";
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> before;  // files beside settings.toml
        const char* copy;  // where the broken file is afterwards
    };
    // Tracing back_up_failed_load: a .bak with other bytes is skipped and the copy is made at
    // .1.bak. A file that already holds the same bytes counts as the copy, so nothing new is made.
    // With .bak and .1.bak taken by other bytes, the copy goes to .2.bak.
    const Case cases[] = {
        {"no copy yet", {}, "settings.toml.bak"},
        {"the user's own .bak", {{"settings.toml.bak", own}}, "settings.toml.1.bak"},
        {"a copy of the same bytes", {{"settings.toml.bak", broken}}, "settings.toml.bak"},
        {"a copy of the same bytes further on",
         {{"settings.toml.bak", own}, {"settings.toml.1.bak", broken}},
         "settings.toml.1.bak"},
        {"the first two names taken",
         {{"settings.toml.bak", own}, {"settings.toml.1.bak", own + "# two\n"}},
         "settings.toml.2.bak"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TempDir temp;
        write_bytes(temp / "settings.toml", broken);
        for (const auto& [name, bytes] : c.before) write_bytes(temp / name, bytes);
        CHECK(load_settings(temp.path()) == default_settings());
        save_changed(temp.path());
        check_saved(temp.path());

        CHECK(read_bytes(temp / c.copy) == broken);
        std::size_t files = 0;
        // Only regular files are counted.
        for (const fs::directory_entry& e : fs::directory_iterator(temp.path())) files += e.is_regular_file();
        // settings.toml, library.toml, what was there and at most one new copy.
        const bool copied = std::none_of(c.before.begin(), c.before.end(),
                                         [&](const auto& b) { return std::string(b.first) == c.copy; });
        // For "the user's own .bak": one file was there before and the copy went to a new name, so
        // 2 + 1 + 1 = 4.
        CHECK(files == 2 + c.before.size() + (copied ? 1 : 0));
        for (const auto& [name, bytes] : c.before) {
            CAPTURE(name);
            CHECK(read_bytes(temp / name) == bytes);
        }
    }
}

TEST_CASE("no .bak for files that loaded, were missing or are gone") {
    TempDir temp;
    SUBCASE("loaded") {
        save_changed(temp.path());
        CHECK(load_settings(temp.path()) == changed_settings());
        CHECK(load_library(temp.path()) == Library{HISTORY, FAVORITES});
    }
    SUBCASE("missing") {
        CHECK(load_settings(temp.path()) == default_settings());
        CHECK(load_library(temp.path()) == Library{});
    }
    // The files are registered as failed loads but gone at save time, so back_up_failed_load has
    // nothing to keep and the save goes ahead.
    SUBCASE("broken, then removed before the save") {
        write_bytes(temp / "settings.toml", "[");
        write_bytes(temp / "library.toml", "\xFF");
        CHECK(load_settings(temp.path()) == default_settings());
        CHECK(load_library(temp.path()) == Library{});
        fs::remove(temp / "settings.toml");
        fs::remove(temp / "library.toml");
    }
    save_changed(temp.path());
    check_saved(temp.path());
    CHECK_FALSE(fs::exists(temp / "settings.toml.bak"));
    CHECK_FALSE(fs::exists(temp / "library.toml.bak"));
}

TEST_CASE("a broken file whose copy cannot be made is not replaced") {
    TempDir temp;
    write_bytes(temp / "settings.toml", "[");
    // Every name the copy may take is held by something that is no copy of it.
    fs::create_directory(temp / "settings.toml.bak");
    // Together with settings.toml.bak, these directories take all 100 names the copy may use. A
    // directory has no file size, so holds_bytes fails, and CREATE_NEW fails too. Each name is
    // skipped, no copy is made, and settings.toml stays "[".
    for (int n = 1; n < 100; ++n) fs::create_directory(temp / ("settings.toml." + std::to_string(n) + ".bak"));
    CHECK(load_settings(temp.path()) == default_settings());
    save_changed(temp.path());
    CHECK(read_bytes(temp / "settings.toml") == "[");
    CHECK(read_bytes(temp / "library.toml") == library_to_toml({HISTORY, FAVORITES}));
    CHECK(fs::is_directory(temp / "settings.toml.bak"));

    // Once a name is free, the next save goes through.
    fs::remove(temp / "settings.toml.42.bak");
    save_changed(temp.path());
    check_saved(temp.path());
    CHECK(read_bytes(temp / "settings.toml.42.bak") == "[");
}
