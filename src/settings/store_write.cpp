// Writing settings.toml and library.toml by hand, byte for byte the same layout every time.
#include "settings/store.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "settings/detail/schema.hpp"
#include "toolkit/text/utf8.hpp"

namespace shadeloom {

namespace {

using namespace settings_detail;

// C0 controls and DEL: bytes a TOML string may not hold raw, tab aside, which the callers treat
// separately.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A basic string with every character TOML cannot hold as it is escaped; bytes
// that are not UTF-8 become U+FFFD, so that the file always reads back.
void append_escaped(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        // The loop has no step of its own: utf8_decode moves `at` past the character it returns.
        const char32_t c = toolkit::utf8_decode(text, at);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x80 && is_control(static_cast<unsigned char>(c))) {
                    constexpr char digits[] = "0123456789ABCDEF";
                    out += "\\u00";
                    out += digits[c >> 4];
                    out += digits[c & 0xF];
                } else {
                    toolkit::utf8_append(out, c);
                }
        }
    }
    out += '"';
}

// Picks the plainest form that reads back exactly. Valid text with no quote, backslash or control
// other than tab becomes a basic string. Otherwise, text with no apostrophe becomes a literal
// string, so C:\dir is written as 'C:\dir'. Anything else, and every invalid byte sequence, is
// escaped.
void append_string(std::string& out, std::string_view text) {
    const auto holds = [&](auto reject) {
        for (const char ch : text) {
            const unsigned char c = static_cast<unsigned char>(ch);
            // Bytes of multi-byte UTF-8 sequences are all 0x80 or more, so only ASCII controls
            // count here.
            if (reject(c) || (is_control(c) && c != '\t')) return true;
        }
        return false;
    };
    if (!toolkit::is_valid_utf8(text)) {
        append_escaped(out, text);
    } else if (!holds([](unsigned char c) { return c == '"' || c == '\\'; })) {
        out += '"';
        for (const char c : text) {
            // Tab is the only control that can reach this branch.
            if (c == '\t') {
                out += "\\t";
            } else {
                out += c;
            }
        }
        out += '"';
    } else if (!holds([](unsigned char c) { return c == '\''; })) {
        out += '\'';
        out += text;
        out += '\'';
    } else {
        append_escaped(out, text);
    }
}

template <class Int>
void append_integer(std::string& out, Int value) {
    // 24 bytes hold any 64-bit value: at most 20 digits, or 19 digits and a minus sign.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The float widened to double, as the shortest decimal that reads back as that
// double, without exponent and always with a point.
void append_float(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    char buffer[128];
    // Fixed format with no precision gives the shortest digits that round-trip the double: 0.1f
    // widens to 0.100000001490116119384765625 and is written as 0.10000000149011612. FLT_MAX has
    // only 39 integer digits, so 128 bytes are ample.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed);
    const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out += digits;
    // Integral values print without a point, so 420.0f gives "420"; ".0" is added so the value
    // reads back as a TOML float, not an integer.
    if (digits.find('.') == std::string_view::npos) out += ".0";
}

void append_list(std::string& out, const std::vector<std::string>& items) {
    // Empty and one-item lists stay on the key's line, as [] or ["hex"]; longer lists put one item
    // per line, each followed by a comma.
    if (items.size() < 2) {
        out += '[';
        if (!items.empty()) append_string(out, items.front());
        out += ']';
        return;
    }
    out += "[\n";
    for (const std::string& item : items) {
        out += "    ";
        append_string(out, item);
        out += ",\n";
    }
    out += ']';
}

void append_key(std::string& out, std::string_view key) {
    out += key;
    out += " = ";
}

// One key's line, or a table's header and lines: an overload for each type of the schema.
void put(std::string& out, std::string_view key, const std::string& value) {
    append_key(out, key);
    append_string(out, value);
    out += '\n';
}

void put(std::string& out, std::string_view key, bool value) {
    append_key(out, key);
    out += value ? "true" : "false";
    out += '\n';
}

template <class Int>
void put_integer(std::string& out, std::string_view key, Int value) {
    append_key(out, key);
    append_integer(out, value);
    out += '\n';
}

void put(std::string& out, std::string_view key, std::int32_t value) { put_integer(out, key, value); }
void put(std::string& out, std::string_view key, std::uint32_t value) { put_integer(out, key, value); }
void put(std::string& out, std::string_view key, std::uint64_t value) { put_integer(out, key, value); }

void put(std::string& out, std::string_view key, float value) {
    append_key(out, key);
    append_float(out, value);
    out += '\n';
}

void put(std::string& out, std::string_view key, const std::vector<std::string>& value) {
    append_key(out, key);
    append_list(out, value);
    out += '\n';
}

template <class T>
void put(std::string& out, std::string_view key, const std::optional<T>& value) {
    // An empty optional writes no line at all, so reading the file back leaves that field empty.
    if (value) put(out, key, *value);
}

void put(std::string& out, std::string_view key, const PickerSettings& value);
void put(std::string& out, std::string_view key, const FormatSettings& value);
void put(std::string& out, std::string_view key, const WindowState& value);

template <class Record, std::size_t N>
void put_record(std::string& out, const Record& record, const std::array<Key<Record>, N>& keys) {
    // Keys are written in the schema's order, which keeps the layout of the file the same on every
    // save.
    for (const Key<Record>& key : keys) {
        std::visit([&](auto member) { put(out, key.name, record.*member); }, key.member);
    }
}

template <class Record, std::size_t N>
void put_table(std::string& out, std::string_view key, const Record& record, const std::array<Key<Record>, N>& keys) {
    // Each nested record becomes its own [key] table, preceded by a blank line.
    out += "\n[";
    out += key;
    out += "]\n";
    put_record(out, record, keys);
}

void put(std::string& out, std::string_view key, const PickerSettings& value) {
    put_table(out, key, value, PICKER_KEYS);
}
void put(std::string& out, std::string_view key, const FormatSettings& value) {
    put_table(out, key, value, FORMAT_KEYS);
}
void put(std::string& out, std::string_view key, const WindowState& value) {
    put_table(out, key, value, WINDOW_KEYS);
}

}  // namespace

std::optional<std::string> settings_to_toml(const Settings& settings) {
    // TOML integers are signed 64-bit, so 2^63 and above cannot be written; returning nothing
    // makes save_file leave settings.toml as it is.
    if (settings.history_max > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    std::string out;
    // The header is followed by one blank line before the first key.
    out += SETTINGS_HEADER;
    out += "\n\n";
    put_record(out, settings, SETTINGS_KEYS);
    return out;
}

std::string library_to_toml(const Library& library) {
    std::string out;
    out += LIBRARY_HEADER;
    out += "\n\n";
    put_record(out, library, LIBRARY_KEYS);
    return out;
}

}  // namespace shadeloom
