#pragma once
// Row types of the window's list models, shared by the core, the window and the pages.

#include <string>

#include "color/color.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/render/color.hpp"

namespace ui {

// One colour of a list: its hex text, the swatch and the text colour drawn on it.
struct ColorItem {
    std::string label;
    toolkit::Color swatch;
    toolkit::Color label_color;

    bool operator==(const ColorItem&) const = default;
};

// One line of the settings page's format list.
struct FormatOption {
    std::string id;
    std::string caption;
    bool is_visible = false;

    bool operator==(const FormatOption&) const = default;
};

// One harmony: its translated title and its colours.
struct HarmonyRow {
    std::string title;
    toolkit::ModelPtr<ColorItem> colors;

    bool operator==(const HarmonyRow&) const = default;
};

// A row of the Values page: format id, display label and the current colour's text.
using FormatRow = shadeloom::FormatRow;

}  // namespace ui
