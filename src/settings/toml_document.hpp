#pragma once
// TOML parsing that keeps outside text away from a fault of toml++ 3.3 (the
// Debian 12 version): its test for non-ASCII white space reaches
// __builtin_unreachable for most of U+00A1 to U+0499 and U+2DA6 to U+319F, so
// "k = 1\u00e9" or a line-ending backslash before "\u3053" is undefined behaviour.
// The parser tests only characters outside strings and comments, where TOML allows
// nothing but ASCII, and the first one after a line-ending backslash.
// Header-only, so every reader of outside TOML can use it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <toml++/toml.h>

namespace shadeloom::detail {

// The text to hand to the parser: nothing when a non-ASCII character stands where
// the parser tests it (never in valid TOML), otherwise the text with each
// line-ending backslash of a multi-line basic string already applied (the
// backslash and the white space it trims removed).
inline std::optional<std::string> toml_text_for_parser(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    auto at = [&](std::size_t i) -> unsigned char { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
    auto is_space = [](unsigned char c) { return c == ' ' || c == '\t'; };
    constexpr std::size_t npos = std::string_view::npos;

    const std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::size_t i = start;
    out.append(text.substr(0, i));
    std::string open;          // the open brackets: 'h' header, 'a' array, 't' inline table
    bool line_start = true;
    bool value_start = false;  // after "=", or after "[" or "," in an array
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
        // A value that does not start with a quote is read as one token up to white
        // space, "]", "}", "," or "#", quotes included: no string starts inside it.
        const bool quote = c == '"' || c == '\'';
        if (bare_value) {
            bare_value = std::string_view(" \t\r\n]},").find(static_cast<char>(c)) == npos;
        } else if (value_start && !quote && std::string_view(" \t\r\n[{").find(static_cast<char>(c)) == npos) {
            bare_value = true;
        }
        const bool blank = is_space(c) || c == '\r' || c == '\n';
        if (!blank) value_start = false;
        if (c == '=' || (c == ',' && open.ends_with('a'))) value_start = true;
        if (c == '[' && !bare_value) {
            const bool header = (open.empty() && line_start) || (open == "h" && at(i - 1) == '[');
            open.push_back(header ? 'h' : 'a');
            value_start = !header;
        } else if (c == '{' && !bare_value) {
            open.push_back('t');
        } else if ((c == ']' || c == '}') && !open.empty()) {
            open.pop_back();
        }
        if (c == '\n') {
            line_start = true;
        } else if (!blank) {
            line_start = false;
        }
        if (quote && !bare_value) {
            const bool multi = at(i + 1) == c && at(i + 2) == c;
            const std::size_t quotes = multi ? 3 : 1;
            out.append(text.substr(i, quotes));
            i += quotes;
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
            continue;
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
