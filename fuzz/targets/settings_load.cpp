// The settings reader on arbitrary file bytes. Whatever it reads, the writer's
// text must read back to the same record, field for field; only a NaN's sign
// may change, as the writer prints every NaN as nan.

#include <bit>
#include <cmath>

#include "fuzz/fuzz.hpp"
#include "settings/store.hpp"

using namespace shadeloom;

namespace {

bool same_float(const std::optional<float>& a, const std::optional<float>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (std::isnan(*a)) return std::isnan(*b);
    return std::bit_cast<std::uint32_t>(*a) == std::bit_cast<std::uint32_t>(*b);
}

bool same(const Settings& a, const Settings& b) {
    const PickerSettings &p = a.picker, &q = b.picker;
    const FormatSettings &f = a.format, &g = b.format;
    const WindowState &v = a.window, &w = b.window;
    return a.language == b.language && a.theme == b.theme && a.always_on_top == b.always_on_top &&
           a.close_to_tray == b.close_to_tray && a.start_with_windows == b.start_with_windows &&
           p.hotkey_mods == q.hotkey_mods && p.hotkey_key == q.hotkey_key && p.spot_size == q.spot_size &&
           p.zoom == q.zoom && p.hide_window == q.hide_window && p.auto_copy == q.auto_copy &&
           p.copy_format == q.copy_format && f.hex_upper == g.hex_upper && f.hex_hash == g.hex_hash &&
           f.visible == g.visible && f.custom == g.custom && a.history_max == b.history_max && v.x == w.x &&
           v.y == w.y && same_float(v.w, w.w) && same_float(v.h, w.h) && v.color == w.color && v.tab == w.tab;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<Settings> read = parse_settings(bytes);
    if (!read) return 0;
    FUZZ_CHECK(fuzz::valid_utf8(bytes));

    const std::optional<std::string> text = settings_to_toml(*read);
    if (!text) return 0;  // a history_max beyond TOML's integers
    FUZZ_CHECK(fuzz::valid_utf8(*text));
    const std::optional<Settings> again = parse_settings(*text);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(same(*read, *again));
    FUZZ_CHECK(settings_to_toml(*again) == text);
    return 0;
}
