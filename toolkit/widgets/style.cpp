#include "toolkit/widgets/style.hpp"

namespace toolkit::widgets {

namespace {
constexpr Color rgb(std::uint32_t v) { return Color::from_rgb(v); }
constexpr Color rgba(std::uint32_t v) { return Color::from_rgba(v); }
}  // namespace

Style& Style::current() {
    thread_local Style style;
    return style;
}

bool Style::dark() const {
    switch (color_scheme()) {
        case ColorScheme::dark: return true;
        case ColorScheme::light: return false;
        case ColorScheme::system: break;
    }
    return system_dark();
}

// Neutral greys with a faint cool cast, so the widgets sit beside the program's
// own slate tones; the accent is a violet close to the program's.
const Palette& Style::light_palette() {
    static const Palette p{
        .control = rgb(0xFDFDFE),
        .control_hover = rgb(0xF6F6F8),
        .control_pressed = rgb(0xEFEFF2),
        .control_disabled = rgb(0xF4F4F6),
        .border = rgb(0xDCDDE1),
        .border_bottom = rgb(0xC4C6CC),
        .text = rgb(0x17181B),
        .text_secondary = rgb(0x5E626B),
        .text_disabled = rgb(0xA4A7AE),
        .placeholder = rgb(0x8C9099),
        .accent = rgb(0x6353E8),
        .on_accent = rgb(0xFFFFFF),
        .selection = rgba(0x6353E84D),
        .popup = rgb(0xFCFCFD),
        .popup_border = rgba(0x0000001F),
        .popup_shadow = rgba(0x00000030),
        .item_hover = rgba(0x0000000D),
        .item_pressed = rgba(0x00000017),
        .scrollbar_thumb = rgba(0x00000066),
        .scrollbar_thumb_hover = rgba(0x0000008C),
        .scrollbar_track = rgba(0xFFFFFFD9),
    };
    return p;
}

const Palette& Style::dark_palette() {
    static const Palette p{
        .control = rgb(0x25262A),
        .control_hover = rgb(0x2C2D32),
        .control_pressed = rgb(0x212226),
        .control_disabled = rgb(0x1F2023),
        .border = rgb(0x37393F),
        .border_bottom = rgb(0x44464D),
        .text = rgb(0xECECEF),
        .text_secondary = rgb(0xA5A8B0),
        .text_disabled = rgb(0x62656C),
        .placeholder = rgb(0x80848C),
        .accent = rgb(0x8E82FA),
        .on_accent = rgb(0x111214),
        .selection = rgba(0x8E82FA59),
        .popup = rgb(0x242529),
        .popup_border = rgba(0xFFFFFF1A),
        .popup_shadow = rgba(0x00000073),
        .item_hover = rgba(0xFFFFFF0F),
        .item_pressed = rgba(0xFFFFFF08),
        .scrollbar_thumb = rgba(0xFFFFFF5C),
        .scrollbar_thumb_hover = rgba(0xFFFFFF8C),
        .scrollbar_track = rgba(0x1A1B1ED9),
    };
    return p;
}

}  // namespace toolkit::widgets
