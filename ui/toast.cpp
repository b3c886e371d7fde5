#include "ui/toast.hpp"

#include <algorithm>

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/text.hpp"
#include "ui/globals.hpp"

namespace ui {

using namespace std::chrono_literals;

Toast::Toast() {
    Theme& theme = globals().theme;
    progress = toolkit::animate([this] { return toast_visible() ? 1.0f : 0.0f; }, 180ms,
                                toolkit::cubic_bezier(0.2f, 0.8f, 0.2f, 1));

    auto& layer = add<toolkit::Opacity>();
    layer.test_name = "toast";
    auto& shadow = layer.add<toolkit::Shadow>();
    auto& pill = layer.add<toolkit::Rectangle>();
    auto& dot = pill.add<toolkit::Rectangle>();
    auto& text = pill.add<toolkit::Text>();

    text.text = [this] { return toast_text(); };
    text.font_size = 12.5f;
    text.color = [&theme] { return theme.dark() ? Color::from_rgb(0x111214) : Color::from_rgb(0xF4F4F5); };
    text.vertical_alignment = toolkit::VAlign::center;
    text.elide = true;  // only bites when the pill meets its cap
    text.x = 32;
    text.y = 0;
    text.height = 34;
    text.width = [&layer] { return layer.width() - 44; };

    // Text + 44, but never wider than the content column (W − 32).
    layer.width = [this, &text] { return std::max(0.0f, std::min(text.natural_size().width + 44, width() - 32)); };
    layer.height = 34;
    layer.x = [this, &layer] { return (width() - layer.width()) / 2; };
    layer.y = [this] { return height() - 50 - 10 * progress(); };
    layer.opacity = [this] { return progress(); };

    shadow.radius = 10;
    shadow.offset_y = 4;
    shadow.blur = 16;
    shadow.color = Color::from_rgba(0x00000040);

    pill.radius = 10;
    pill.background = [&theme] { return theme.dark() ? Color::from_rgb(0xECECEF) : Color::from_rgb(0x1B1C1F); };

    dot.x = 12;
    dot.y = 11;
    dot.width = 12;
    dot.height = 12;
    dot.radius = 6;
    dot.background = [this] { return current_color(); };
    dot.border_width = 1;
    dot.border_color = Color::from_rgba(0x80808059);

    layer_ = &layer;
    shadow_ = &shadow;
    pill_ = &pill;
    dot_ = &dot;
    text_ = &text;
}

}  // namespace ui
