#include "ui/divider.hpp"

#include "ui/globals.hpp"

namespace ui {

Divider::Divider() {
    Theme& theme = globals().theme;
    background = [&theme] { return theme.border(); };
}

}  // namespace ui
