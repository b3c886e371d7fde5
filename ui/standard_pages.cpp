#include "ui/main_window.hpp"
#include "ui/pages/library_page.hpp"

namespace ui {

// Empty entries show an empty page until the program's pages exist.
PageFactories standard_pages() { return {nullptr, nullptr, make_library_page}; }

}  // namespace ui
