#include "settings/store.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <system_error>
#include <tuple>
#include <utility>

#include <toml++/toml.h>

#include "settings/file_io.hpp"
#include "toolkit/text/utf8.hpp"

namespace shadeloom {

namespace {

constexpr std::string_view SETTINGS_FILE = "settings.toml";
constexpr std::string_view LIBRARY_FILE = "library.toml";
constexpr std::string_view SETTINGS_HEADER = "# Shadeloom settings - edited by the app, safe to change by hand.";
constexpr std::string_view LIBRARY_HEADER = "# Shadeloom colour history and favourites.";

// Reading values: exact TOML types only, never toml++'s converting accessors.

// Nearest single-precision value; past the float range this is an infinity
// (spelled out: the plain cast is undefined there).
float to_float(double value) {
    constexpr double float_max = std::numeric_limits<float>::max();
    // Halfway between the largest float and 2^128; ties go to the even side, infinity.
    constexpr double overflow = 340282356779733661637539395458142568448.0;
    if (std::isfinite(value) && std::fabs(value) > float_max) {
        const float sign = std::signbit(value) ? -1.0f : 1.0f;
        return sign * (std::fabs(value) < overflow ? std::numeric_limits<float>::max()
                                                   : std::numeric_limits<float>::infinity());
    }
    return static_cast<float>(value);
}

bool read_value(const toml::node& node, std::string& out);
bool read_value(const toml::node& node, bool& out);
bool read_value(const toml::node& node, std::uint32_t& out);
bool read_value(const toml::node& node, std::uint64_t& out);
bool read_value(const toml::node& node, std::int32_t& out);
bool read_value(const toml::node& node, float& out);
bool read_value(const toml::node& node, std::vector<std::string>& out);
bool read_value(const toml::node& node, PickerSettings& out);
bool read_value(const toml::node& node, FormatSettings& out);
bool read_value(const toml::node& node, WindowState& out);

template <class T>
bool read_value(const toml::node& node, std::optional<T>& out) {
    T value{};
    if (!read_value(node, value)) return false;
    out = value;
    return true;
}

bool read_value(const toml::node& node, std::string& out) {
    const auto* value = node.as_string();
    if (value == nullptr) return false;
    out = value->get();
    return true;
}

bool read_value(const toml::node& node, bool& out) {
    const auto* value = node.as_boolean();
    if (value == nullptr) return false;
    out = value->get();
    return true;
}

template <class Int>
bool read_integer(const toml::node& node, Int& out) {
    const auto* value = node.as_integer();
    if (value == nullptr || !std::in_range<Int>(value->get())) return false;
    out = static_cast<Int>(value->get());
    return true;
}

bool read_value(const toml::node& node, std::uint32_t& out) { return read_integer(node, out); }
bool read_value(const toml::node& node, std::uint64_t& out) { return read_integer(node, out); }
bool read_value(const toml::node& node, std::int32_t& out) { return read_integer(node, out); }

bool read_value(const toml::node& node, float& out) {
    if (const auto* value = node.as_floating_point()) {
        out = to_float(value->get());
        return true;
    }
    if (const auto* value = node.as_integer()) {
        // Straight from the 64-bit integer: going through double would round twice.
        out = static_cast<float>(value->get());
        return true;
    }
    return false;
}

bool read_value(const toml::node& node, std::vector<std::string>& out) {
    const auto* array = node.as_array();
    if (array == nullptr) return false;
    std::vector<std::string> items;
    items.reserve(array->size());
    for (const toml::node& element : *array) {
        const auto* text = element.as_string();
        if (text == nullptr) return false;
        items.push_back(text->get());
    }
    out = std::move(items);
    return true;
}

// Reading records: fields by name from a table, by position from an array.

template <class Record, class T>
struct Field {
    std::string_view name;
    T Record::*member;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class Record, class T>
Field(std::string_view, T Record::*) -> Field<Record, T>;

template <class Record>
struct Fields;

template <>
struct Fields<Settings> {
    static constexpr std::tuple list = {
        Field{"language", &Settings::language},
        Field{"theme", &Settings::theme},
        Field{"always_on_top", &Settings::always_on_top},
        Field{"close_to_tray", &Settings::close_to_tray},
        Field{"start_with_windows", &Settings::start_with_windows},
        Field{"picker", &Settings::picker},
        Field{"format", &Settings::format},
        Field{"history_max", &Settings::history_max},
        Field{"window", &Settings::window},
    };
};

template <>
struct Fields<PickerSettings> {
    static constexpr std::tuple list = {
        Field{"hotkey_mods", &PickerSettings::hotkey_mods},
        Field{"hotkey_key", &PickerSettings::hotkey_key},
        Field{"spot_size", &PickerSettings::spot_size},
        Field{"zoom", &PickerSettings::zoom},
        Field{"hide_window", &PickerSettings::hide_window},
        Field{"auto_copy", &PickerSettings::auto_copy},
        Field{"copy_format", &PickerSettings::copy_format},
    };
};

template <>
struct Fields<FormatSettings> {
    static constexpr std::tuple list = {
        Field{"hex_upper", &FormatSettings::hex_upper},
        Field{"hex_hash", &FormatSettings::hex_hash},
        Field{"visible", &FormatSettings::visible},
        Field{"custom", &FormatSettings::custom},
    };
};

template <>
struct Fields<WindowState> {
    static constexpr std::tuple list = {
        Field{"x", &WindowState::x},
        Field{"y", &WindowState::y},
        Field{"w", &WindowState::w},
        Field{"h", &WindowState::h},
        Field{"color", &WindowState::color},
        Field{"tab", &WindowState::tab},
    };
};

template <>
struct Fields<Library> {
    static constexpr std::tuple list = {
        Field{"history", &Library::history},
        Field{"favorites", &Library::favorites},
    };
};

// Reads into `out`, which holds the defaults for every field the node leaves out.
template <class Record>
bool read_record(const toml::node& node, Record& out) {
    if (const auto* table = node.as_table()) {
        for (const auto& entry : *table) {
            // Plain references: clang before 16 cannot capture structured bindings.
            const toml::key& key = entry.first;
            const toml::node& value = entry.second;
            // The field of that name reads the value; keys the record does not
            // know are skipped, whatever they hold.
            const bool ok = std::apply(
                [&](const auto&... field) {
                    bool result = true;
                    (void)((key.str() == field.name && (result = read_value(value, out.*field.member), true)) || ...);
                    return result;
                },
                Fields<Record>::list);
            if (!ok) return false;
        }
        return true;
    }
    if (const auto* array = node.as_array()) {
        // Element i is field i; a short array leaves defaults, extra elements are ignored.
        return std::apply(
            [&](const auto&... field) {
                std::size_t i = 0;
                return ((i >= array->size() || read_value(*array->get(i++), out.*field.member)) && ...);
            },
            Fields<Record>::list);
    }
    // A date-time reads as a table without any of the record's keys.
    return node.is_date() || node.is_time() || node.is_date_time();
}

bool read_value(const toml::node& node, PickerSettings& out) {
    out = default_picker_settings();
    return read_record(node, out);
}

bool read_value(const toml::node& node, FormatSettings& out) {
    out = default_format_settings();
    return read_record(node, out);
}

bool read_value(const toml::node& node, WindowState& out) {
    out = WindowState{};
    return read_record(node, out);
}

template <class Record>
std::optional<Record> parse_document(std::string_view bytes, Record defaults) {
    if (!toolkit::is_valid_utf8(bytes)) return std::nullopt;
    const toml::parse_result document = toml::parse(bytes);
    if (!document) return std::nullopt;
    if (!read_record(document.table(), defaults)) return std::nullopt;
    return defaults;
}

// Writing values, by hand: the layout is fixed byte for byte.

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A basic string with every character TOML cannot hold as it is escaped; bytes
// that are not UTF-8 become U+FFFD, so that the file always reads back.
void append_escaped(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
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

void append_string(std::string& out, std::string_view text) {
    const auto holds = [&](auto reject) {
        for (const char ch : text) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (reject(c) || (is_control(c) && c != '\t')) return true;
        }
        return false;
    };
    if (!toolkit::is_valid_utf8(text)) {
        append_escaped(out, text);
    } else if (!holds([](unsigned char c) { return c == '"' || c == '\\'; })) {
        out += '"';
        for (const char c : text) {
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
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed);
    const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out += digits;
    if (digits.find('.') == std::string_view::npos) out += ".0";
}

void append_list(std::string& out, const std::vector<std::string>& items) {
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

void put(std::string& out, std::string_view key, const std::vector<std::string>& value) {
    append_key(out, key);
    append_list(out, value);
    out += '\n';
}

void put_float(std::string& out, std::string_view key, const std::optional<float>& value) {
    if (!value) return;
    append_key(out, key);
    append_float(out, *value);
    out += '\n';
}


// Files that existed but failed to load: the first save that replaces one keeps
// a copy of it, so that one typo in a hand-edited file does not wipe it.
std::set<std::filesystem::path>& failed_loads() {
    static std::set<std::filesystem::path> paths;
    return paths;
}

std::filesystem::path registry_key(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

// Anything but a clear "not there" counts as there, so that its copy is attempted.
bool entry_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

template <class Record>
Record load_file(const std::filesystem::path& path, Record defaults) {
    std::optional<Record> record;
    if (const std::optional<std::string> bytes = detail::read_file(path)) {
        record = parse_document(*bytes, defaults);
    }
    if (record) return *std::move(record);
    if (entry_exists(path)) failed_loads().insert(registry_key(path));
    return defaults;
}

// The names a broken file's copy may take, in the order tried: "<name>.bak", "<name>.1.bak", ...
constexpr int BACKUP_NAMES = 100;

std::filesystem::path backup_name(const std::filesystem::path& target, int n) {
    std::filesystem::path backup = target;
    if (n > 0) {
        backup += ".";
        backup += std::to_string(n);
    }
    backup += ".bak";
    return backup;
}

bool holds_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return !ec && size == bytes.size() && detail::read_file(path) == bytes;
}

// Copies a target that failed to load beside it, under the first free name of the series;
// false when it could not be kept. A file already there is never touched: a "<name>.bak" is
// often the user's own copy from before a hand edit.
bool back_up_failed_load(const std::filesystem::path& target) {
    const auto failed = failed_loads().find(registry_key(target));
    if (failed == failed_loads().end()) return true;
    const std::optional<std::string> bytes = detail::read_file(target);
    if (!bytes) return !entry_exists(target);
    for (int n = 0; n < BACKUP_NAMES; ++n) {
        const std::filesystem::path backup = backup_name(target, n);
        if (entry_exists(backup)) {
            // Kept already, by a save whose replacement then failed.
            if (holds_bytes(backup, *bytes)) return true;
            continue;
        }
        if (detail::create_file_durably(backup, *bytes)) return true;
        if (!entry_exists(backup)) return false;  // not taken meanwhile: the copy itself failed
    }
    return false;
}

void save_file(const std::filesystem::path& data_dir, std::string_view name, const std::optional<std::string>& text) {
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec) return;
    if (!text) return;
    const std::filesystem::path target = data_dir / name;
    std::filesystem::path temporary = target;
    temporary.replace_extension("tmp");
    if (!detail::write_file_durably(temporary, *text)) return;
    if (!back_up_failed_load(target)) return;
    if (!detail::replace_file(temporary, target)) return;
    failed_loads().erase(registry_key(target));
}

}  // namespace

std::optional<Settings> parse_settings(std::string_view bytes) {
    return parse_document(bytes, default_settings());
}

std::optional<Library> parse_library(std::string_view bytes) {
    return parse_document(bytes, Library{});
}

std::optional<std::string> settings_to_toml(const Settings& settings) {
    if (settings.history_max > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    std::string out;
    out += SETTINGS_HEADER;
    out += "\n\n";
    put(out, "language", settings.language);
    put(out, "theme", settings.theme);
    put(out, "always_on_top", settings.always_on_top);
    put(out, "close_to_tray", settings.close_to_tray);
    put(out, "start_with_windows", settings.start_with_windows);
    put_integer(out, "history_max", settings.history_max);

    const PickerSettings& picker = settings.picker;
    out += "\n[picker]\n";
    put(out, "hotkey_mods", picker.hotkey_mods);
    put(out, "hotkey_key", picker.hotkey_key);
    put_integer(out, "spot_size", picker.spot_size);
    put_integer(out, "zoom", picker.zoom);
    put(out, "hide_window", picker.hide_window);
    put(out, "auto_copy", picker.auto_copy);
    put(out, "copy_format", picker.copy_format);

    const FormatSettings& format = settings.format;
    out += "\n[format]\n";
    put(out, "hex_upper", format.hex_upper);
    put(out, "hex_hash", format.hex_hash);
    put(out, "visible", format.visible);
    put(out, "custom", format.custom);

    const WindowState& window = settings.window;
    out += "\n[window]\n";
    if (window.x) put_integer(out, "x", *window.x);
    if (window.y) put_integer(out, "y", *window.y);
    put_float(out, "w", window.w);
    put_float(out, "h", window.h);
    put(out, "color", window.color);
    put_integer(out, "tab", window.tab);
    return out;
}

std::string library_to_toml(const Library& library) {
    std::string out;
    out += LIBRARY_HEADER;
    out += "\n\n";
    put(out, "history", library.history);
    put(out, "favorites", library.favorites);
    return out;
}

Settings load_settings(const std::filesystem::path& data_dir) {
    return load_file(data_dir / SETTINGS_FILE, default_settings());
}

Library load_library(const std::filesystem::path& data_dir) {
    return load_file(data_dir / LIBRARY_FILE, Library{});
}

void save_all(const std::filesystem::path& data_dir, const Settings& settings,
              const std::vector<std::string>& history, const std::vector<std::string>& favorites) {
    save_file(data_dir, SETTINGS_FILE, settings_to_toml(settings));
    save_file(data_dir, LIBRARY_FILE, library_to_toml(Library{history, favorites}));
}

}  // namespace shadeloom
