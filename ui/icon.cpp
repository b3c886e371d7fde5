#include "ui/icon.hpp"

#include "toolkit/elements/shapes.hpp"
#include "ui/globals.hpp"

namespace ui {

Icon::Icon() {
    Theme& theme = globals().theme;
    icon_color = [&theme] { return theme.text(); };
    fixed_width([this] { return size(); });
    fixed_height([this] { return size(); });

    auto& shape = add<toolkit::PathView>();
    shape.x = 0;
    shape.y = 0;
    shape.width = [this] { return size(); };
    shape.height = [this] { return size(); };
    shape.commands = [this] { return path(); };
    shape.stroke = [this] { return icon_color(); };
    shape.stroke_width = [this] { return stroke_width(); };
    shape.fill = [this] { return fill_color(); };
}

}  // namespace ui
