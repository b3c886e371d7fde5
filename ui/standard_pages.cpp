#include "ui/main_window.hpp"

namespace ui {

// Empty entries show an empty page until the program's pages exist.
PageFactories standard_pages() { return {}; }

}  // namespace ui
