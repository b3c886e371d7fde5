// Reading settings.toml and library.toml: strict UTF-8, exact TOML types, ranges checked.
#include "settings/store.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <toml++/toml.h>

#include "settings/detail/schema.hpp"
#include "toolkit/text/utf8.hpp"

namespace shadeloom {

namespace {

using namespace settings_detail;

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

// Reads into `out`, which holds the defaults for every field the node leaves out.
template <class Record, std::size_t N>
bool read_record(const toml::node& node, Record& out, const std::array<Key<Record>, N>& keys) {
    const auto read_field = [&out](const toml::node& value, const Key<Record>& key) {
        return std::visit([&](auto member) { return read_value(value, out.*member); }, key.member);
    };
    if (const auto* table = node.as_table()) {
        for (const auto& entry : *table) {
            // Keys the record does not know are skipped, whatever they hold.
            const auto key = std::find_if(keys.begin(), keys.end(),
                                          [&](const Key<Record>& k) { return k.name == entry.first.str(); });
            if (key != keys.end() && !read_field(entry.second, *key)) return false;
        }
        return true;
    }
    if (const auto* array = node.as_array()) {
        // Element i is key i; a short array leaves defaults, extra elements are ignored.
        for (std::size_t i = 0; i < keys.size() && i < array->size(); ++i) {
            if (!read_field(*array->get(i), keys[i])) return false;
        }
        return true;
    }
    // A date-time reads as a table without any of the record's keys.
    return node.is_date() || node.is_time() || node.is_date_time();
}

bool read_value(const toml::node& node, PickerSettings& out) {
    out = default_picker_settings();
    return read_record(node, out, PICKER_KEYS);
}

bool read_value(const toml::node& node, FormatSettings& out) {
    out = default_format_settings();
    return read_record(node, out, FORMAT_KEYS);
}

bool read_value(const toml::node& node, WindowState& out) {
    out = WindowState{};
    return read_record(node, out, WINDOW_KEYS);
}

template <class Record, std::size_t N>
std::optional<Record> parse_document(std::string_view bytes, Record defaults, const std::array<Key<Record>, N>& keys) {
    if (!toolkit::is_valid_utf8(bytes)) return std::nullopt;
    const toml::parse_result document = toml::parse(bytes);
    if (!document) return std::nullopt;
    if (!read_record(document.table(), defaults, keys)) return std::nullopt;
    return defaults;
}

}  // namespace

std::optional<Settings> parse_settings(std::string_view bytes) {
    return parse_document(bytes, default_settings(), SETTINGS_KEYS);
}

std::optional<Library> parse_library(std::string_view bytes) {
    return parse_document(bytes, Library{}, LIBRARY_KEYS);
}

}  // namespace shadeloom
