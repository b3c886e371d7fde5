/*
 * Tests reading language files. load_language turns one TOML text into a Language: string values
 * in tables become dotted keys, [meta] gives the name and font, and any invalid UTF-8 or TOML
 * rejects the whole file. load_languages adds the *.toml files of a folder to the four built-ins.
 * A file whose stem matches an existing code, ignoring case, merges into that language; the others
 * are added, and the result is sorted with English first. LanguagesFolder gives each case its own
 * temporary folder, and by_code and builtin find languages by their code.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "i18n/i18n.hpp"

using namespace shadeloom;
namespace fs = std::filesystem;

namespace {

// A fresh Languages folder that is removed again.
struct LanguagesFolder {
    // A random suffix gives each instance its own folder name; if that folder already exists,
    // create_directories leaves it and its contents in place.
    fs::path path = fs::temp_directory_path() / ("shadeloom-i18n-" + std::to_string(std::random_device{}()));

    LanguagesFolder() { fs::create_directories(path); }
    ~LanguagesFolder() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when removal fails; a
        // leftover folder is ignored.
        fs::remove_all(path, ec);
    }
    LanguagesFolder(const LanguagesFolder&) = delete;
    LanguagesFolder& operator=(const LanguagesFolder&) = delete;

    void write(const fs::path& name, std::string_view bytes) const {
        // Binary mode writes the bytes as given, so the BOM and CRLF cases reach the loader
        // unchanged on Windows too.
        std::ofstream out(path / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        REQUIRE(out.good());
    }
};

// Names come out in list order, so comparing them checks the sort.
std::vector<std::string> names(const LanguageSet& set) {
    std::vector<std::string> out;
    for (const Language& lang : set.languages) {
        out.push_back(lang.name);
    }
    return out;
}

// The match is exact and case-sensitive; REQUIRE ends the test case when the code is absent, so
// the returned reference is always to an element.
const Language& by_code(const LanguageSet& set, std::string_view code) {
    auto found = std::find_if(set.languages.begin(), set.languages.end(),
                              [&](const Language& lang) { return lang.code == code; });
    REQUIRE(found != set.languages.end());
    return *found;
}

const Language& builtin(std::string_view code) {
    // Loaded once and kept for the whole run; a folder that does not exist gives only the
    // built-ins, and the returned references stay valid.
    static const LanguageSet set = load_languages(fs::path("no such folder"));
    return by_code(set, code);
}

}  // namespace

TEST_CASE("load_language maps tables to keys and meta to name and font") {
    struct Case {
        const char* what;
        const char* text;
        const char* name;
        const char* font;
        std::vector<std::pair<std::string, std::string>> texts;
    };
    // The name falls back to the code "xx" when meta gives none, and the font to empty. Table and
    // key names are joined with '.' without escaping, so [\"a.b\"] c and [a] \"b.c\" both give
    // "a.b.c". Only a table named exactly "meta" is skipped.
    const std::vector<Case> cases = {
        {"empty document", "", "xx", "", {}},
        {"sections and an inline table",
         "app = { pick = \"P\" }\n[toast]\ncopied = \"C {value}\"\n[tray]\nexit = \"Quit\"\n",
         "xx",
         "",
         {{"toast.copied", "C {value}"}, {"tray.exit", "Quit"}, {"app.pick", "P"}}},
        {"non-strings, sub-tables, arrays of tables and top-level strings give nothing",
         "title = \"top\"\n[toast]\ncopied = 3\nok = true\nlist = [\"a\"]\n[toast.more]\ninner = \"x\"\n"
         "[[rows]]\nlabel = \"r\"\n",
         "xx",
         "",
         {}},
        {"meta gives name and font only",
         "[meta]\nname = \"Deutsch\"\nauthor = \"someone\"\nfont = \"Arial\"\nother = \"o\"\n",
         "Deutsch",
         "Arial",
         {}},
        {"non-string name and font are ignored", "[meta]\nname = 1\nfont = false\n", "xx", "", {}},
        {"empty strings are valid", "[meta]\nname = \"\"\n[app]\npick = \"\"\n", "", "", {{"app.pick", ""}}},
        {"a byte-order mark and CRLF line ends, as Notepad saves",
         "\xEF\xBB\xBF[app]\r\npick = \"x\"\r\n",
         "xx",
         "",
         {{"app.pick", "x"}}},
        {"only lower-case meta is meta", "[META]\nname = \"N\"\n", "xx", "", {{"META.name", "N"}}},
        {"names are joined without escaping", "[\"a.b\"]\n\"c d\" = \"v\"\n", "xx", "", {{"a.b.c d", "v"}}},
        {"a table named \"meta.\" is not meta", "[\"meta.\"]\nd = \"x\"\n", "xx", "", {{"meta..d", "x"}}},
        {"nor one made by a dotted key", "\"meta.\".t = \"x\"\n", "xx", "", {{"meta..t", "x"}}},
        {"a meta key with a point is still meta's", "[meta]\n\".t\" = \"x\"\n", "xx", "", {}},
        // Whatever the order in the file, the table with the shorter name wins.
        {"two entries for one key, [a] first", "[a]\n\"b.c\" = \"short\"\n[\"a.b\"]\nc = \"long\"\n", "xx", "",
         {{"a.b.c", "short"}}},
        {"two entries for one key, [a] last", "[\"a.b\"]\nc = \"long\"\n[a]\n\"b.c\" = \"short\"\n", "xx", "",
         {{"a.b.c", "short"}}},
        {"a line-ending backslash before kana",
         "[app]\npick = \"\"\"\\\n    \xE3\x81\x93\xE3\x82\x8C\"\"\"\n",
         "xx",
         "",
         {{"app.pick", "\xE3\x81\x93\xE3\x82\x8C"}}},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        std::optional<Language> lang = load_language("xx", c.text);
        REQUIRE(lang.has_value());
        CHECK(lang->code == "xx");
        CHECK(lang->name == c.name);
        CHECK(lang->font == c.font);
        // The size check means no keys appear beyond the ones listed.
        CHECK(lang->texts.size() == c.texts.size());
        for (const auto& [key, text] : c.texts) {
            CAPTURE(key);
            // REQUIRE stops before .at can throw for a missing key.
            REQUIRE(lang->texts.count(key) == 1);
            CHECK(lang->texts.at(key) == text);
        }
    }
}

// One bad byte or syntax error anywhere, even in a comment or after valid tables, rejects the
// file: no partial language is returned.
TEST_CASE("load_language rejects a whole file that is not valid UTF-8 TOML") {
    const char* const bad[] = {
        "[toast]\ncopied = \"ok\"\n[tray\nexit = \"x\"\n",  // syntax error after valid tables
        "[toast]\ncopied = \"a\"\ncopied = \"b\"\n",        // duplicate key
        "[toast]\ncopied = \"caf\xE9\"\n",                  // Latin-1, not UTF-8
        "[toast]\ncopied = \"\xED\xA0\x80\"\n",             // encoded surrogate
        "[toast]\ncopied = \"\xC0\xAF\"\n",                 // overlong
        "# \xF4\x90\x80\x80\n",                             // above U+10FFFF in a comment
        "[toast]\ncopied = \"ok\" \xE3\x81\x93\n",              // non-ASCII outside a string
        "m=1979-05-2a 1\"\xC3\xA9",                        // a date, then where white space may stand
        "[a]\nk = \"\"\"\\\n\xEF\xBB\x97\"",                // a line-ending backslash, then U+FED7
    };
    for (const char* text : bad) {
        INFO(text);
        CHECK_FALSE(load_language("xx", text).has_value());
    }
    // The NUL would end a C string, so the text is passed with an explicit length, minus the
    // literal's terminator.
    static const char with_nul[] = "[toast]\ncopied = \"a\0b\"\n";
    CHECK_FALSE(load_language("xx", std::string_view(with_nul, sizeof with_nul - 1)).has_value());
}

TEST_CASE("without a Languages folder the set is the four built-ins, English first") {
    // A folder that does not exist is not an error; only the built-ins are loaded.
    const LanguageSet set = load_languages(fs::path("no such folder"));
    // After English the names are in the byte-wise order of their UTF-8 encodings.
    CHECK(names(set) == std::vector<std::string>{"English", "中文", "日本語", "한국어"});
    // Both indices point at English, which the sort puts first.
    CHECK(set.english == 0);
    CHECK(set.current == 0);
}

TEST_CASE("user files add languages and merge into existing ones") {
    // doctest reruns the test case once per SUBCASE, so each one gets a fresh, empty folder.
    LanguagesFolder folder;

    SUBCASE("a new language is sorted in and falls back to English") {
        folder.write("de.toml", "[meta]\nname = \"Deutsch\"\n[toast]\ncopied = \"Kopiert {value}\"\n");
        LanguageSet set = load_languages(folder.path);
        // Deutsch sorts before the CJK names because its ASCII bytes are lower than their UTF-8
        // lead bytes.
        CHECK(names(set) == std::vector<std::string>{"English", "Deutsch", "中文", "日本語", "한국어"});
        // std::nullopt gives no locale, so only the setting "de" decides.
        choose_language(set, "de", std::nullopt);
        CHECK(set.languages[set.current].code == "de");
        CHECK(lookup_text(set, "toast.copied") == "Kopiert {value}");
        // The de file has no tray.exit, so the English text is returned.
        CHECK(lookup_text(set, "tray.exit") == "Exit");
    }

    SUBCASE("a file named in other case merges, keeping code, texts and font") {
        // The stem "KO" matches the built-in code "ko" ignoring case, so it merges instead of
        // adding a fifth language.
        folder.write("KO.toml", "[toast]\ncopied = \"새 텍스트\"\n");
        const LanguageSet set = load_languages(folder.path);
        REQUIRE(set.languages.size() == 4);
        const Language& ko = by_code(set, "ko");
        // With no meta name, the stem becomes the name, replacing the built-in one, while the code
        // stays "ko".
        CHECK(ko.name == "KO");
        CHECK(ko.font == "Malgun Gothic");
        CHECK(ko.texts.at("toast.copied") == "새 텍스트");
        // Merging overlays the file's keys onto the built-in texts, so the count stays at the
        // built-in 70.
        CHECK(ko.texts.size() == 70);
        CHECK(ko.texts.at("tray.exit") == builtin("ko").texts.at("tray.exit"));
    }

    SUBCASE("a merged file's name replaces, its empty font does not") {
        folder.write("ko.toml", "[meta]\nname = \"Korean\"\nfont = \"\"\n");
        const LanguageSet set = load_languages(folder.path);
        const Language& ko = by_code(set, "ko");
        CHECK(ko.name == "Korean");
        CHECK(ko.font == "Malgun Gothic");
        // The new name is sorted again: "Korean" now comes before the CJK names.
        CHECK(names(set) == std::vector<std::string>{"English", "Korean", "中文", "日本語"});
    }

    SUBCASE("a merged file's font replaces when not empty") {
        folder.write("ja.toml", "[meta]\nname = \"日本語\"\nfont = \"Meiryo UI\"\n");
        const LanguageSet set = load_languages(folder.path);
        CHECK(by_code(set, "ja").font == "Meiryo UI");
    }

    SUBCASE("an English file changes only its own texts and English stays first") {
        // That name would sort last, but code "en" is always put first.
        folder.write("en.toml", "[meta]\nname = \"Zulu-sorted English\"\n[tray]\nexit = \"Quit\"\n");
        const LanguageSet set = load_languages(folder.path);
        REQUIRE(set.languages.size() == 4);
        CHECK(set.languages[0].code == "en");
        CHECK(set.english == 0);
        CHECK(set.languages[0].texts.at("tray.exit") == "Quit");
        CHECK(set.languages[0].texts.at("tray.pick") == "Pick color");
        CHECK(set.languages[0].texts.size() == 70);
    }

    SUBCASE("a copy of the English file with another name adds a language equal to English") {
        // A full copy of the English file under another name gives a language with exactly
        // English's texts and font.
        std::string copy(BUILTIN_LANGUAGES[0].text);
        const std::string from = "name = \"English\"";
        copy.replace(copy.find(from), from.size(), "name = \"Deutsch\"");
        folder.write("de.toml", copy);
        const LanguageSet set = load_languages(folder.path);
        const Language& de = by_code(set, "de");
        CHECK(de.name == "Deutsch");
        CHECK(de.font == "Segoe UI");
        CHECK(de.texts == set.languages[set.english].texts);
    }

    SUBCASE("a file without meta is listed under its stem") {
        folder.write("zz.toml", "[app]\npick = \"zz\"\n");
        // A meta name wins over the stem; the stem "pt-BR" is kept as the code with its case.
        folder.write("pt-BR.toml", "[meta]\nname = \"Português (Brasil)\"\n");
        const LanguageSet set = load_languages(folder.path);
        // "Português" sorts before "zz" because 'P' is below 'z' in bytes.
        CHECK(names(set) ==
              std::vector<std::string>{"English", "Português (Brasil)", "zz", "中文", "日本語", "한국어"});
        CHECK(by_code(set, "zz").name == "zz");
        CHECK(by_code(set, "pt-BR").code == "pt-BR");
    }

    SUBCASE("files that are not language files are skipped") {
        // Each of these is skipped: an extension in other case, another extension, a name with no
        // .toml extension (std::filesystem treats ".toml" as a stem with no extension), a broken
        // or non-UTF-8 file, a folder named x.toml, and files in subfolders. Bad files are dropped
        // without failing the load.
        const std::string valid = "[meta]\nname = \"Bad\"\n[app]\npick = \"x\"\n";
        folder.write("fr.Toml", valid);
        folder.write("de.TOML", valid);
        folder.write("notes.txt", valid);
        folder.write("toml", valid);
        folder.write(".toml", valid);
        folder.write("broken.toml", valid + "[unclosed\n");
        folder.write("latin1.toml",
                     "[meta]\nname = \"Fran\xE7"
                     "ais\"\n");
        fs::create_directories(folder.path / "x.toml");
        fs::create_directories(folder.path / "sub");
        std::ofstream(folder.path / "sub" / "it.toml") << valid;
        const LanguageSet set = load_languages(folder.path);
        CHECK(names(set) == std::vector<std::string>{"English", "中文", "日本語", "한국어"});
    }

#ifndef _WIN32
    SUBCASE("a file name that is not valid text is skipped") {
        // The stem bytes are not valid UTF-8, so no code can be made from them; Windows stores
        // names as UTF-16 and cannot hold such a name.
        folder.write("\xFF\xFE.toml", "[meta]\nname = \"Bad name\"\n");
        CHECK(load_languages(folder.path).languages.size() == 4);
    }
#endif

#ifndef _WIN32
    // Directory order is not fixed, so either file may merge first: the code can be either
    // spelling and app.pick is not checked. tray.exit exists only in de.toml, so it survives
    // either way.
    SUBCASE("user files whose codes differ only in case merge into one language") {
        // Only a case-sensitive file system holds both names.
        folder.write("de.toml", "[meta]\nname = \"Deutsch\"\n[app]\npick = \"a\"\n[tray]\nexit = \"e\"\n");
        folder.write("DE.toml", "[app]\npick = \"b\"\n");
        const LanguageSet set = load_languages(folder.path);
        // Four built-ins plus one merged language.
        REQUIRE(set.languages.size() == 5);
        // Either name, Deutsch or the stem DE, sorts right after English.
        const Language& de = set.languages[1];
        CHECK((de.code == "de" || de.code == "DE"));
        CHECK(de.texts.size() == 2);
        CHECK(de.texts.at("tray.exit") == "e");
    }
#endif
}

TEST_CASE("sort_languages puts code en first, then names byte-wise, stable for equal names") {
    // Builds an aggregate Language with an empty font and no texts.
    auto lang = [](std::string code, std::string name) { return Language{std::move(code), std::move(name), {}, {}}; };
    std::vector<Language> list = {
        lang("ko", "한국어"),  lang("b", "Same"), lang("EN", "Anglais"), lang("a", "Same"),
        lang("zh-CN", "中文"), lang("x", "Sam"),  lang("en", "English"), lang("ja", "日本語"),
    };
    sort_languages(list);
    std::vector<std::string> codes;
    for (const Language& l : list) {
        codes.push_back(l.code);
    }
    // Only the exact code "en" goes first; "EN" sorts by its name Anglais, which happens to come
    // next. "Sam" precedes "Same" as its prefix, and b stays before a because it came first in the
    // input.
    CHECK(codes == std::vector<std::string>{"en", "EN", "x", "b", "a", "zh-CN", "ja", "ko"});
}
