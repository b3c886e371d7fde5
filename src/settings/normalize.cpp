/*
 * Pulls each setting with a fixed set of choices back into that set, replacing a stray value with
 * its default. Format ids outside FORMAT_ORDER are dropped, and the tab index is clamped to 0..2.
 */
#include <algorithm>

#include "color/color.hpp"
#include "settings/settings.hpp"

namespace shadeloom {

namespace {

template <class Table, class Value>
bool contains(const Table& table, const Value& value) {
    return std::find(table.begin(), table.end(), value) != table.end();
}

}  // namespace

void normalize_settings(Settings& settings) {
    PickerSettings& picker = settings.picker;
    if (!contains(SPOT_SIZES, picker.spot_size)) picker.spot_size = 1;
    if (!contains(ZOOM_LEVELS, picker.zoom)) picker.zoom = 10;
    if (!contains(HISTORY_SIZES, settings.history_max)) settings.history_max = 50;
    if (!contains(THEMES, settings.theme)) settings.theme = "system";

    // Unknown ids go first, then neighbouring repeats; the order is the user's own.
    std::vector<std::string>& visible = settings.format.visible;
    std::erase_if(visible, [](const std::string& id) { return !contains(FORMAT_ORDER, id); });
    // For example, ["hex", "hex", "rgb", "hex"] becomes ["hex", "rgb", "hex"].
    visible.erase(std::unique(visible.begin(), visible.end()), visible.end());

    if (!contains(FORMAT_ORDER, picker.copy_format)) picker.copy_format = "hex";
    settings.window.tab = std::clamp(settings.window.tab, 0, 2);
}

}  // namespace shadeloom
