#include "ui/main_window.hpp"
#include "ui/pages/harmony_page.hpp"
#include "ui/pages/values_page.hpp"

namespace ui {

// The Library page is still to come: its entry shows an empty page.
PageFactories standard_pages() { return {make_values_page, make_harmony_page, {}}; }

}  // namespace ui
