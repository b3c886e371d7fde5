/*
 * Returns the factories of the three pages, in the same order as the tab bar's labels.
 */
#include "ui/main_window.hpp"
#include "ui/pages/harmony_page.hpp"
#include "ui/pages/library_page.hpp"
#include "ui/pages/values_page.hpp"

namespace ui {

PageFactories standard_pages() { return {make_values_page, make_harmony_page, make_library_page}; }

}  // namespace ui
