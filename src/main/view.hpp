#pragma once
// The core's one-way push of the current colour, the library lists and the format list into the
// main window. Every list property gets a new model on each refresh; old models stay untouched,
// except that a colour change writes the format list's captions into the rows the window holds.

#include <string>
#include <string_view>
#include <vector>

#include "color/color.hpp"
#include "i18n/i18n.hpp"
#include "main/app_state.hpp"
#include "toolkit/core/list_model.hpp"
#include "ui/main_window.hpp"
#include "ui/rows.hpp"

namespace shadeloom {

using ui::ColorItem;
using ui::MainWindow;

// The table's name for an exact match, else "≈ " and the grey word or the nearest chromatic name.
std::string nearest_color_name(Rgb c);
// White on colours where it reads well enough against a near-black alternative, else #121419.
Rgb text_color_on(Rgb c);
// 3 from 7, 2 from 4.5, 1 from 3, else 0.
int wcag_level(double ratio);
// The ratio with two decimals, independent of locale and runtime.
std::string contrast_text(double ratio);
// The display label of a format id; only "int", "float" and "custom" are translated.
std::string format_label(const LanguageSet& languages, std::string_view id);

ColorItem make_color_item(Rgb c, bool upper, bool hash);
// The texts that parse, in order; the others are left out without a message.
toolkit::ModelPtr<ColorItem> swatch_model(const std::vector<std::string>& texts, bool upper, bool hash);

// Every property of the current colour; keep_editors leaves the hex field's text as it is.
void refresh_color_view(AppState& state, MainWindow& window, bool keep_editors);
void refresh_library_lists(AppState& state, MainWindow& window);
void refresh_format_list(AppState& state, MainWindow& window);
// The captions of the format list's rows for the current colour, written into the list the window
// already holds, so a colour change rebuilds no chip.
void refresh_format_captions(AppState& state, MainWindow& window);

}  // namespace shadeloom
