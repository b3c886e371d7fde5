#pragma once
// The favourites as a palette text for other tools: CSS, JSON, Tailwind or GIMP.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/app_state.hpp"

namespace shadeloom {

struct PaletteText {
    std::string text;
    std::string name;  // the form's name in the toast
};

// The favourites that parse, in stored order; "css", "json" and "tailwind" by exact text, any other
// id the GIMP form. Nothing when no favourite parses.
std::optional<PaletteText> build_palette(const std::vector<std::string>& favorites, std::string_view id);

// The export-palette handler: the palette to the clipboard and its toast; never a state change.
void export_palette(AppState& state, std::string_view id);

}  // namespace shadeloom
