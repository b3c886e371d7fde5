#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "color/color.hpp"
#include "color/rounding.hpp"
#include "toolkit/core/ascii.hpp"

namespace shadeloom {

namespace {

// Byte length of the Unicode White_Space character that starts at text[i] in
// UTF-8, or 0. Every such character starts with an ASCII or a lead byte, never a
// continuation byte, so a byte-by-byte scan cannot match inside another character.
// Unicode's whole set, not the ASCII one: pasted colour text often carries
// no-break and other wide spaces.
std::size_t white_space_at(std::string_view text, std::size_t i) {
    const std::size_t left = text.size() - i;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char b0 = byte(0);
    if (toolkit::is_ascii_space(text[i])) return 1;
    if (b0 == 0xC2 && left >= 2) return byte(1) == 0x85 || byte(1) == 0xA0 ? 2 : 0;
    if (left < 3) return 0;
    const unsigned char b1 = byte(1), b2 = byte(2);
    if (b0 == 0xE1) return b1 == 0x9A && b2 == 0x80 ? 3 : 0;  // U+1680
    if (b0 == 0xE2 && b1 == 0x80) {
        // U+2000 to U+200A, U+2028, U+2029, U+202F
        return (b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF ? 3 : 0;
    }
    if (b0 == 0xE2 && b1 == 0x81) return b2 == 0x9F ? 3 : 0;  // U+205F
    if (b0 == 0xE3) return b1 == 0x80 && b2 == 0x80 ? 3 : 0;  // U+3000
    return 0;
}

// Byte length of a white space character that ends the text, or 0.
std::size_t white_space_before_end(std::string_view text) {
    for (std::size_t len = 1; len <= 3 && len <= text.size(); ++len) {
        if (white_space_at(text, text.size() - len) == len) return len;
    }
    return 0;
}

std::string_view trim_end(std::string_view text) {
    while (const std::size_t n = white_space_before_end(text)) text.remove_suffix(n);
    return text;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    while (!text.empty()) {
        const std::size_t n = white_space_at(text, 0);
        if (n == 0) break;
        text.remove_prefix(n);
    }
    return trim_end(text);
}

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f');
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hex_value(char c) {
    return is_digit(c) ? c - '0' : c - 'a' + 10;
}

// A decimal real by the grammar: [+-] (digits [. digits] | . digits) [e [+-] digits],
// or [+-] inf, infinity, nan in any case. std::from_chars alone would accept
// "nan(1)", stop early on "5px" and reject "+1", so the grammar is checked first.
std::optional<double> parse_real(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (toolkit::equals_ignoring_ascii_case(text, "inf") || toolkit::equals_ignoring_ascii_case(text, "infinity")) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (toolkit::equals_ignoring_ascii_case(text, "nan")) return std::numeric_limits<double>::quiet_NaN();

    std::size_t i = 0;
    // Power of ten of the first non-zero mantissa digit, to tell overflow from underflow.
    std::int64_t lead_power = 0;
    bool seen_nonzero = false;
    std::size_t int_digits = 0;
    while (i < text.size() && is_digit(text[i])) {
        if (!seen_nonzero && text[i] != '0') seen_nonzero = true;
        if (seen_nonzero) ++lead_power;
        ++int_digits;
        ++i;
    }
    --lead_power;  // n integer digits from the first non-zero one: 10^(n-1)
    std::size_t frac_digits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            ++frac_digits;
            if (!seen_nonzero && text[i] != '0') {
                seen_nonzero = true;
                lead_power = -static_cast<std::int64_t>(frac_digits);
            }
            ++i;
        }
    }
    if (int_digits + frac_digits == 0) return std::nullopt;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponent_negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exponent_negative = text[i] == '-';
            ++i;
        }
        const std::size_t digits_start = i;
        while (i < text.size() && is_digit(text[i])) {
            // Far beyond any double's range: more digits change nothing.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (i == digits_start) return std::nullopt;
        if (exponent_negative) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value unset; IEEE rounding gives infinity or zero.
        value = lead_power + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

enum class Split { number, end, failure };

// The next number of a colour text from `pos` on.
Split split_color_text(std::string_view text, std::size_t& pos, double& number) {
    while (pos < text.size()) {
        std::size_t piece_end = pos;
        std::size_t separator = 0;
        while (piece_end < text.size()) {
            separator = white_space_at(text, piece_end);
            if (separator == 0 && (text[piece_end] == ',' || text[piece_end] == '/')) separator = 1;
            if (separator != 0) break;
            ++piece_end;
        }
        std::string_view piece = trim_white_space(text.substr(pos, piece_end - pos));
        pos = piece_end + separator;
        // "%" goes before "deg", so "90deg%" is 90 while "90%deg" fails.
        while (!piece.empty() && piece.back() == '%') piece.remove_suffix(1);
        while (piece.ends_with("deg")) piece.remove_suffix(3);
        if (piece.empty()) continue;
        const std::optional<double> value = parse_real(piece);
        if (!value) return Split::failure;
        number = *value;
        return Split::number;
    }
    return Split::end;
}

std::optional<Rgb> parse_hex(std::string_view t) {
    if (t.starts_with('#')) {
        t.remove_prefix(1);
    } else if (t.starts_with("0x")) {
        t.remove_prefix(2);
    }
    for (const char c : t) {
        if (!is_hex_digit(c)) return std::nullopt;
    }
    const auto pair = [&](std::size_t i) { return static_cast<std::uint8_t>(hex_value(t[i]) * 16 + hex_value(t[i + 1])); };
    const auto single = [&](std::size_t i) { return static_cast<std::uint8_t>(hex_value(t[i]) * 17); };
    switch (t.size()) {
        case 3:
        case 4: return Rgb{single(0), single(1), single(2)};
        case 6:
        case 8: return Rgb{pair(0), pair(2), pair(4)};
        default: return std::nullopt;
    }
}

std::optional<Rgb> parse_rgb(std::string_view t) {
    std::string_view source = t;
    bool named = true;
    if (const auto inside = strip_function_call(t, "rgb", "rgba")) {
        source = *inside;
    } else if (t.starts_with("rgba")) {
        source = t.substr(4);
    } else if (t.starts_with("rgb")) {
        source = t.substr(3);
    } else {
        named = false;
    }
    const std::vector<double> numbers = parse_number_list(source);
    if (numbers.size() != 3 && !(named && numbers.size() == 4)) return std::nullopt;
    std::uint8_t channels[3];
    for (int i = 0; i < 3; ++i) {
        const double v = numbers[static_cast<std::size_t>(i)];
        if (!(v >= 0.0 && v <= 255.0)) return std::nullopt;  // NaN fails too
        channels[i] = detail::round_saturate<std::uint8_t>(v);
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

// `key` holds ASCII letters only; names are compared without their spaces.
bool name_matches(std::string_view key, std::string_view name) {
    std::size_t k = 0;
    for (const char c : name) {
        if (c == ' ') continue;
        if (k == key.size() || toolkit::ascii_lower(c) != toolkit::ascii_lower(key[k])) return false;
        ++k;
    }
    return k == key.size();
}

std::optional<Rgb> parse_name(std::string_view t) {
    std::string key;
    for (const char c : t) {
        if (is_ascii_letter(c)) key += c;
    }
    if (key.empty()) return std::nullopt;
    for (const NamedColor& named : NAMED_COLORS) {
        if (name_matches(key, named.name)) return rgb_from_int(named.value);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> strip_function_call(std::string_view text, std::string_view first,
                                                    std::string_view second) {
    for (const std::string_view name : {first, second}) {
        if (!text.starts_with(name)) continue;
        std::size_t i = name.size();
        while (i < text.size()) {
            const std::size_t n = white_space_at(text, i);
            if (n == 0) break;
            i += n;
        }
        if (i == text.size() || text[i] != '(') continue;
        std::string_view inside = trim_end(text.substr(i + 1));
        while (inside.ends_with(')')) inside.remove_suffix(1);
        return inside;
    }
    return std::nullopt;
}

std::vector<double> parse_number_list(std::string_view text) {
    std::vector<double> numbers;
    std::size_t pos = 0;
    double number = 0.0;
    while (true) {
        switch (split_color_text(text, pos, number)) {
            case Split::number: numbers.push_back(number); break;
            case Split::end: return numbers;
            case Split::failure: return {};
        }
    }
}

std::string remove_spaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != ' ') out += c;
    }
    return out;
}

std::optional<Rgb> parse_color(std::string_view text) {
    text = trim_white_space(text);
    if (text.empty()) return std::nullopt;
    const std::string t = toolkit::to_ascii_lower(text);

    // The order matters: bare "abc" or "123" is hexadecimal before it is a number or a name.
    if (const auto hex = parse_hex(t)) return hex;
    if (const auto inside = strip_function_call(t, "hsl", "hsla")) {
        const std::vector<double> n = parse_number_list(*inside);
        // An hsl() text that fails is no colour at all; it does not fall through.
        if (n.size() < 3) return std::nullopt;
        return hsl_to_rgb(n[0], n[1], n[2]);
    }
    if (const auto rgb = parse_rgb(t)) return rgb;
    return parse_name(t);
}

}  // namespace shadeloom
