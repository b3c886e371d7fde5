#pragma once
// TOML parsing that keeps outside text away from two faults of toml++ 3.3 (the
// Debian 12 version): testing many non-ASCII characters for white space reaches
// __builtin_unreachable (so "[a]\nk = 1\u00e9" or a line-ending backslash before
// "\u3053" is undefined behaviour), and a table header "[" followed by anything
// but a key, or a date's "T" followed by anything but a digit, trips an assertion.
// Header-only, so every reader of outside TOML can use it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <toml++/toml.h>

namespace shadeloom::detail {

// The text to hand to the parser: nothing when it holds one of those places (all
// invalid TOML), otherwise the text with each line-ending backslash of a multi-line
// basic string already applied (the backslash and the white space it trims removed).
inline std::optional<std::string> toml_text_for_parser(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    auto at = [&](std::size_t i) -> unsigned char { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
    auto is_space = [](unsigned char c) { return c == ' ' || c == '\t'; };
    auto is_key_start = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '"' || c == '\'' || c == ']';
    };

    const std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::size_t i = start;
    out.append(text.substr(0, i));
    std::size_t depth = 0;  // open brackets and braces outside strings
    bool line_start = true;
    bool value_start = false;  // after "=", or "[" or "," inside brackets
    bool bare_value = false;   // inside a value token that did not start with a quote
    while (i < n) {
        const unsigned char c = at(i);
        if (c >= 0x80) return std::nullopt;  // outside strings and comments only ASCII is TOML
        if (c == '#') {
            const std::size_t end = std::min(text.find('\n', i), n);
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        if (c == '[' && line_start && depth == 0) {
            std::size_t j = i + 1;
            while (is_space(at(j))) ++j;
            if (at(j) == '[') {
                ++j;
                while (is_space(at(j))) ++j;
            }
            if (j < n && !is_key_start(at(j))) return std::nullopt;
        }
        if ((c == 'T' || c == 't') && i >= 10 && !(at(i + 1) >= '0' && at(i + 1) <= '9')) {
            const std::string_view date = text.substr(i - 10, 10);
            auto digits = [&](std::size_t from, std::size_t count) {
                return date.substr(from, count).find_first_not_of("0123456789") == std::string_view::npos;
            };
            if (digits(0, 4) && date[4] == '-' && digits(5, 2) && date[7] == '-' && digits(8, 2)) return std::nullopt;
        }
        // A value that does not start with a quote is read as one token up to white
        // space, "]", "}", "," or "#", quotes included: no string starts inside it.
        const bool quote = c == '"' || c == '\'';
        if (bare_value) {
            bare_value = std::string_view(" \t\r\n]},").find(static_cast<char>(c)) == std::string_view::npos;
        } else if (value_start && !quote && std::string_view(" \t\r\n[{#").find(static_cast<char>(c)) == std::string_view::npos) {
            bare_value = true;
        }
        if (value_start && !is_space(c) && c != '\r' && c != '\n') value_start = false;
        if (c == '=' || (depth > 0 && (c == '[' || c == ','))) value_start = true;
        if (quote && !bare_value) {
            const bool multi = at(i + 1) == c && at(i + 2) == c;
            const std::size_t open = multi ? 3 : 1;
            out.append(text.substr(i, open));
            i += open;
            while (i < n) {
                const unsigned char s = at(i);
                if (multi ? (s == c && at(i + 1) == c && at(i + 2) == c) : (s == c || s == '\n')) break;
                if (s == '\\' && c == '"') {
                    if (multi && (is_space(at(i + 1)) || at(i + 1) == '\r' || at(i + 1) == '\n')) {
                        std::size_t j = i + 1;
                        while (is_space(at(j))) ++j;
                        if (at(j) == '\n' || (at(j) == '\r' && at(j + 1) == '\n')) {
                            while (is_space(at(j)) || at(j) == '\n' || (at(j) == '\r' && at(j + 1) == '\n')) {
                                j += at(j) == '\r' ? 2 : 1;
                            }
                            i = j;
                            continue;
                        }
                        if (at(j) >= 0x80) return std::nullopt;
                    }
                    if (multi && at(i + 1) >= 0x80) return std::nullopt;
                    out.append(text.substr(i, 2));
                    i += 2;
                    continue;
                }
                out.push_back(static_cast<char>(s));
                ++i;
            }
            if (multi && i < n) {
                // The closing quotes, with up to two more that belong to the content.
                std::size_t end = i + 3;
                while (end < n && end < i + 5 && at(end) == c) ++end;
                out.append(text.substr(i, end - i));
                i = end;
            } else if (i < n && at(i) == c) {
                out.push_back(static_cast<char>(c));
                ++i;
            }
            line_start = false;
            continue;
        }
        if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
        if (c == '\n') {
            line_start = true;
        } else if (!is_space(c) && c != '\r') {
            line_start = false;
        }
        out.push_back(static_cast<char>(c));
        ++i;
    }
    return out;
}

// The document's root table; nothing when the text is not a valid TOML document.
inline std::optional<toml::table> parse_toml_document(std::string_view text) {
    const std::optional<std::string> safe = toml_text_for_parser(text);
    if (!safe) return std::nullopt;
    toml::parse_result parsed = toml::parse(*safe);
    if (!parsed) return std::nullopt;
    return std::move(parsed).table();
}

}  // namespace shadeloom::detail
