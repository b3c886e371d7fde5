/*
 * Loads language files written as TOML into Language records, reading the string values of
 * top-level tables as dotted keys. load_languages parses the built-ins first, then merges each
 * *.toml file of a folder into the entry with the same code, ignoring case. It then sorts the set
 * and sets english and current. choose_language later moves current by exact code, then by primary
 * subtag, then back to English. Lookups try current, then english, then return the key itself.
 */
#include "i18n/i18n.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include <toml++/toml.h>

#include "i18n/text.hpp"
#include "toolkit/core/ascii.hpp"
#include "toolkit/text/utf8.hpp"

namespace shadeloom {

namespace {

// "_" to "-", ASCII letters to lower case; how codes are compared.
std::string normalise_code(std::string_view code) {
    std::string out(code);
    for (char& c : out) {
        // For example, "EN_us" becomes "en-us", so the codes "en-US" and "en_us" compare equal.
        c = c == '_' ? '-' : toolkit::ascii_lower(c);
    }
    return out;
}

std::string_view primary_subtag(std::string_view normalised) {
    // With no "-", find gives npos and the whole code is returned: "ko" stays "ko", "zh-cn" gives
    // "zh".
    return normalised.substr(0, normalised.find('-'));
}

// The user locale as a language code: Simplified Chinese locales map to the one
// Chinese built-in, a failed or empty query to English.
std::string code_from_locale(std::optional<std::string_view> locale) {
    if (!locale || locale->empty()) {
        return "en";
    }
    std::string_view name = *locale;
    // These checks are case-sensitive. "zh-Hans-HK", "zh-CN" and "zh-SG" map to "zh-CN", while
    // "zh-TW" is returned unchanged and can still reach a zh entry through the primary-subtag
    // pass.
    if (name.starts_with("zh") &&
        (name.find("Hans") != std::string_view::npos || name.ends_with("CN") || name.ends_with("SG"))) {
        return "zh-CN";
    }
    return std::string(name);
}

// The file's bytes; nothing for anything but a readable regular file (a FIFO
// named x.toml would block, a folder named x.toml has no bytes).
std::optional<std::string> read_regular_file(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path report false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reading to end of file sets eof and fail, so only bad() marks a read error.
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// The existing entry keeps its code and position. Its name is always replaced, and load_language
// defaults the name to the code, so a file without meta.name shows its stem. The font is replaced
// only when the file gives one. Texts are overwritten key by key, while keys only the earlier
// entry has stay.
void merge_language(std::vector<Language>& languages, Language loaded) {
    auto same = std::find_if(languages.begin(), languages.end(), [&](const Language& l) {
        return toolkit::equals_ignoring_ascii_case(l.code, loaded.code);
    });
    if (same == languages.end()) {
        languages.push_back(std::move(loaded));
        return;
    }
    same->name = std::move(loaded.name);
    if (!loaded.font.empty()) {
        same->font = std::move(loaded.font);
    }
    for (auto& [key, text] : loaded.texts) {
        same->texts.insert_or_assign(key, std::move(text));
    }
}

std::size_t english_index(const std::vector<Language>& languages) {
    auto en = std::find_if(languages.begin(), languages.end(), [](const Language& l) { return l.code == "en"; });
    // Matches "en" exactly. A user file named EN.toml merges into the built-in entry, so that
    // entry's code stays "en". Without an "en" entry, index 0 serves as the fallback.
    return en == languages.end() ? 0 : static_cast<std::size_t>(en - languages.begin());
}

}  // namespace

std::optional<Language> load_language(std::string_view code, std::string_view text) {
    // A TOML document is UTF-8 by definition; checking first keeps odd bytes
    // away from the parser whatever it tolerates.
    if (!toolkit::is_valid_utf8(text)) {
        return std::nullopt;
    }
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        return std::nullopt;
    }
    // Two entries can give one key ([a] "b.c" and ["a.b"] c both give "a.b.c").
    // The tables are taken in byte order of their names, whatever order the
    // reader keeps, and a key's first text stays: the shorter table name wins.
    std::vector<std::pair<std::string_view, const toml::table*>> tables;
    // Only tables at the top level are read, and in them only string values. A [a.b] header makes
    // a nested table, whose values are skipped, and top-level strings are ignored.
    for (auto&& [table_name, node] : parsed.table()) {
        if (const toml::table* table = node.as_table()) {
            tables.emplace_back(table_name.str(), table);
        }
    }
    // Pairs sort by name with byte comparison of string_view; names are unique keys, so the
    // pointer never decides.
    std::sort(tables.begin(), tables.end());
    Language lang{std::string(code), std::string(code), {}, {}};
    for (const auto& [table_name, table] : tables) {
        // The meta table gives only the display name and font; its other keys and any texts in it
        // are dropped.
        const bool is_meta = table_name == "meta";
        for (auto&& [key, value] : *table) {
            const toml::value<std::string>* str = value.as_string();
            if (str == nullptr) {
                continue;
            }
            if (is_meta) {
                if (key.str() == "name") {
                    lang.name = str->get();
                } else if (key.str() == "font") {
                    lang.font = str->get();
                }
                continue;
            }
            std::string full;
            full.reserve(table_name.size() + 1 + key.str().size());
            full.append(table_name).append(1, '.').append(key.str());
            // try_emplace leaves an existing key alone, which keeps the text from the table that
            // sorted first.
            lang.texts.try_emplace(std::move(full), str->get());
        }
    }
    return lang;
}

LanguageSet load_languages(const std::filesystem::path& folder) {
    LanguageSet set;
    for (const BuiltinLanguage& builtin : BUILTIN_LANGUAGES) {
        // A built-in that fails to parse is left out rather than stopping the load.
        if (auto lang = load_language(builtin.code, builtin.text)) {
            set.languages.push_back(std::move(*lang));
        }
    }

    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // A missing folder sets ec in the constructor and the loop never runs. An error while stepping
    // ends the loop, keeping the files merged so far.
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        std::optional<std::string> extension = detail::path_text(path.extension());
        std::optional<std::string> stem = detail::path_text(path.stem());
        // The extension check is case-sensitive, so x.TOML is skipped.
        if (!extension || *extension != ".toml" || !stem) {
            continue;
        }
        std::optional<std::string> bytes = read_regular_file(path);
        if (!bytes) {
            continue;
        }
        if (auto lang = load_language(*stem, *bytes)) {
            merge_language(set.languages, std::move(*lang));
        }
    }

    // english is found only after sorting, because sorting moves entries.
    sort_languages(set.languages);
    set.english = english_index(set.languages);
    set.current = set.english;
    return set;
}

void sort_languages(std::vector<Language>& languages) {
    // std::string compares through char_traits<char>, which orders bytes as unsigned.
    std::stable_sort(languages.begin(), languages.end(), [](const Language& a, const Language& b) {
        const bool a_en = a.code == "en";
        const bool b_en = b.code == "en";
        if (a_en != b_en) {
            return a_en;
        }
        // Ties on name keep load order because the sort is stable.
        return a.name < b.name;
    });
}

void choose_language(LanguageSet& set, std::string_view requested, std::optional<std::string_view> user_locale) {
    const std::string wanted =
        normalise_code(requested.empty() ? code_from_locale(user_locale) : std::string(requested));
    const std::string_view wanted_primary = primary_subtag(wanted);

    for (std::size_t i = 0; i < set.languages.size(); ++i) {
        if (normalise_code(set.languages[i].code) == wanted) {
            set.current = i;
            return;
        }
    }
    for (std::size_t i = 0; i < set.languages.size(); ++i) {
        // In the second pass, the first entry in sorted order with the same primary subtag wins.
        // For example, the locale "ko-KR" normalises to "ko-kr", finds no exact match, then
        // matches the built-in "ko".
        if (primary_subtag(normalise_code(set.languages[i].code)) == wanted_primary) {
            set.current = i;
            return;
        }
    }
    set.current = set.english;
}

void choose_language(LanguageSet& set, std::string_view requested) {
    if (!requested.empty()) {
        choose_language(set, requested, std::nullopt);
        return;
    }
    const std::optional<std::string> locale = user_locale_name();
    choose_language(set, requested, locale ? std::optional<std::string_view>(*locale) : std::nullopt);
}

std::optional<std::string> locale_name_from_buffer(const char16_t* buffer, std::size_t capacity, int returned) {
    // returned counts the NUL, so 0 (a failed call) and 1 (an empty name) both give nothing.
    if (buffer == nullptr || returned <= 1) {
        return std::nullopt;
    }
    // Clamped to capacity so a returned count larger than the buffer never reads past it.
    const std::size_t units = std::min(static_cast<std::size_t>(returned - 1), capacity);
    return toolkit::utf16_to_utf8(std::u16string_view(buffer, units));
}

std::string lookup_text(const LanguageSet& set, std::string_view key) {
    for (std::size_t index : {set.current, set.english}) {
        // A set with no languages skips both indices and falls through to the key.
        if (index >= set.languages.size()) {
            continue;
        }
        const TextMap& texts = set.languages[index].texts;
        if (auto found = texts.find(key); found != texts.end()) {
            return found->second;
        }
    }
    return std::string(key);
}

std::string tr(const std::shared_ptr<LanguageSet>& set, std::string_view key) {
    return set ? lookup_text(*set, key) : std::string(key);
}

std::string tr_args(const LanguageSet& set, std::string_view key, std::string_view name, std::string_view value) {
    const std::string text = lookup_text(set, key);
    std::string pattern;
    pattern.reserve(name.size() + 2);
    pattern.append(1, '{').append(name).append(1, '}');

    std::string out;
    std::size_t from = 0;
    // The next search starts after the replaced pattern in the original text. For example, "Copied
    // {n} items" with name "n" and value "3" gives "Copied 3 items".
    for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, from)) {
        out.append(text, from, at - from).append(value);
        from = at + pattern.size();
    }
    out.append(text, from);
    return out;
}

std::string ui_font_family(const LanguageSet& set) {
    // An out-of-range current or a language without a font falls back to the default family.
    if (set.current < set.languages.size() && !set.languages[set.current].font.empty()) {
        return set.languages[set.current].font;
    }
    return "Segoe UI";
}

}  // namespace shadeloom
