#pragma once
// Languages and translation: the built-in and user language files, the sorted
// language set, the choice of the current language and key lookup.

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace shadeloom {

namespace detail {
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
}  // namespace detail

// Translation key ("toast.copied") to text; looked up without building a string.
using TextMap = std::unordered_map<std::string, std::string, detail::TextHash, std::equal_to<>>;

// One loaded language file.
struct Language {
    std::string code;  // built-in code or the user file's stem, case kept
    std::string name;  // display name
    std::string font;  // UI font family; empty means none
    TextMap texts;
};

// All loaded languages, English first and then by display name.
struct LanguageSet {
    std::vector<Language> languages;
    std::size_t current = 0;  // the language the UI speaks
    std::size_t english = 0;  // the fallback: the first code "en", else 0
};

struct BuiltinLanguage {
    std::string_view code;
    std::string_view text;  // the UTF-8 language file as compiled in
};

// The four files of lang/, in the order en, ko, ja, zh-CN.
extern const std::array<BuiltinLanguage, 4> BUILTIN_LANGUAGES;

// Parses one language file; nothing when the text is not valid UTF-8 TOML.
std::optional<Language> load_language(std::string_view code, std::string_view text);

// The built-in languages merged with the *.toml files directly in `folder`, sorted;
// `current` is English. Never fails: unreadable or invalid files are skipped.
LanguageSet load_languages(const std::filesystem::path& folder);

// Stable sort: code "en" first, then by name compared byte by byte.
void sort_languages(std::vector<Language>& languages);

// Sets `current` from `requested`, or from `user_locale` when `requested` is empty
// (nothing stands for a failed locale query, which means English).
void choose_language(LanguageSet& set, std::string_view requested, std::optional<std::string_view> user_locale);

// As above, asking the system for the user locale only when `requested` is empty.
void choose_language(LanguageSet& set, std::string_view requested);

// The user's locale name in BCP 47 form ("ko-KR"); nothing when the query fails.
std::optional<std::string> user_locale_name();

// The locale name in a buffer filled by GetUserDefaultLocaleName, which returned
// `returned` (units written including the NUL). Unpaired surrogates become U+FFFD.
std::optional<std::string> locale_name_from_buffer(const char16_t* buffer, std::size_t capacity, int returned);

// The key's text in the current language, else in English, else the key itself.
std::string lookup_text(const LanguageSet& set, std::string_view key);

// lookup_text on the shared set; the key itself when there is no set.
std::string tr(const std::shared_ptr<LanguageSet>& set, std::string_view key);

// lookup_text with every "{name}" replaced by `value`; inserted values are not rescanned.
std::string tr_args(const LanguageSet& set, std::string_view key, std::string_view name, std::string_view value);

// The current language's font, else "Segoe UI".
std::string ui_font_family(const LanguageSet& set);

}  // namespace shadeloom
