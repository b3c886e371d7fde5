#include "ui/globals.hpp"

#include <cstdlib>

#include "toolkit/widgets/style.hpp"

namespace ui {

namespace {
thread_local Globals* current_globals = nullptr;
}  // namespace

std::string Tr::translate_call(std::string_view key) const {
    const int r = revision();
    // Calling the slot records it as a dependency even while it is empty, so
    // installing the handler later fills every text.
    return translate(std::string(key), r);
}

Theme::Theme() {
    auto token = [this](std::uint32_t light, std::uint32_t dark_value) {
        return [this, light, dark_value] { return Color::from_rgba(dark() ? dark_value : light); };
    };
    background = token(0xF6F6F7FF, 0x111214FF);
    surface = token(0xFFFFFFFF, 0x18191CFF);
    card = token(0xF0F1F3FF, 0x202125FF);
    control = token(0xE4E5E9FF, 0x2A2C31FF);
    border = token(0xE6E7EAFF, 0x25272BFF);
    text = token(0x111214FF, 0xECECEFFF);
    muted = token(0x6A6E77FF, 0x8A8E97FF);
    faint = token(0xA2A5ADFF, 0x5A5E66FF);
    hover = token(0x00000014, 0xFFFFFF14);
    subtle = token(0x00000008, 0xFFFFFF0A);
    overlay = token(0x0000000F, 0xFFFFFF12);
    success = token(0x15803DFF, 0x4ADE80FF);
    warning = token(0xB45309FF, 0xFBBF24FF);
    danger = token(0xDC2626FF, 0xF87171FF);
}

Icons::Icons() {
    icon_back = std::string("M19 12H5 M12 19l-7-7 7-7");
    icon_check = std::string("M20 6L9 17l-5-5");
    icon_close = std::string("M18 6L6 18 M6 6l12 12");
    icon_copy = std::string(
        "M10 8h10a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H10a2 2 0 0 1-2-2V10a2 2 0 0 1 2-2z "
        "M4 16c-1.1 0-2-.9-2-2V4c0-1.1.9-2 2-2h10c1.1 0 2 .9 2 2");
    icon_edit = std::string("M12 20h9 M16.5 3.5a2.121 2.121 0 0 1 3 3L7 19l-4 1 1-4L16.5 3.5z");
    icon_external = std::string("M18 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h6 M15 3h6v6 M10 14L21 3");
    icon_folder = std::string("M22 19a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h5l2 3h9a2 2 0 0 1 2 2z");
    icon_globe = std::string(
        "M22 12a10 10 0 1 1-20 0 10 10 0 0 1 20 0z M2 12h20 "
        "M12 2a15.3 15.3 0 0 1 4 10 15.3 15.3 0 0 1-4 10 15.3 15.3 0 0 1-4-10 15.3 15.3 0 0 1 4-10z");
    icon_minus = std::string("M5 12h14");
    icon_pin = std::string(
        "M12 17v5 M9 10.76a2 2 0 0 1-1.11 1.79l-1.78.9A2 2 0 0 0 5 15.24V16a1 1 0 0 0 1 1h12a1 1 0 0 0 1-1v-.76"
        "a2 2 0 0 0-1.11-1.79l-1.78-.9A2 2 0 0 1 15 10.76V7a1 1 0 0 1 1-1 2 2 0 0 0 0-4H8a2 2 0 0 0 0 4 "
        "1 1 0 0 1 1 1z");
    icon_pipette = std::string(
        "M2 22l1-1h3l9-9 M3 21v-3l9-9 M15 6l3.4-3.4a2.1 2.1 0 1 1 3 3L18 9l.4.4a2.1 2.1 0 1 1-3 3l-3.8-3.8"
        "a2.1 2.1 0 1 1 3-3l.4.4Z");
    icon_reset = std::string("M1 4v6h6 M3.51 15a9 9 0 1 0 2.13-9.36L1 10");
    icon_settings = std::string(
        "M15 12a3 3 0 1 1-6 0 3 3 0 0 1 6 0z M19.4 15a1.65 1.65 0 0 0 .33 1.82l.06.06a2 2 0 0 1 0 2.83 "
        "2 2 0 0 1-2.83 0l-.06-.06a1.65 1.65 0 0 0-1.82-.33 1.65 1.65 0 0 0-1 1.51V21a2 2 0 0 1-2 2 "
        "2 2 0 0 1-2-2v-.09A1.65 1.65 0 0 0 9 19.4a1.65 1.65 0 0 0-1.82.33l-.06.06a2 2 0 0 1-2.83 0 "
        "2 2 0 0 1 0-2.83l.06-.06a1.65 1.65 0 0 0 .33-1.82 1.65 1.65 0 0 0-1.51-1H3a2 2 0 0 1-2-2 "
        "2 2 0 0 1 2-2h.09A1.65 1.65 0 0 0 4.6 9a1.65 1.65 0 0 0-.33-1.82l-.06-.06a2 2 0 0 1 0-2.83 "
        "2 2 0 0 1 2.83 0l.06.06a1.65 1.65 0 0 0 1.82.33H9a1.65 1.65 0 0 0 1-1.51V3a2 2 0 0 1 2-2 "
        "2 2 0 0 1 2 2v.09a1.65 1.65 0 0 0 1 1.51 1.65 1.65 0 0 0 1.82-.33l.06-.06a2 2 0 0 1 2.83 0 "
        "2 2 0 0 1 0 2.83l-.06.06a1.65 1.65 0 0 0-.33 1.82V9a1.65 1.65 0 0 0 1.51 1H21a2 2 0 0 1 2 2 "
        "2 2 0 0 1-2 2h-.09a1.65 1.65 0 0 0-1.51 1z");
    icon_star = std::string(
        "M12 2l3.09 6.26L22 9.27l-5 4.87 1.18 6.88L12 17.77l-6.18 3.25L7 14.14 2 9.27l6.91-1.01L12 2z");
}

Globals::Globals() {
    if (!current_globals) current_globals = this;
}

Globals::~Globals() {
    if (current_globals == this) current_globals = nullptr;
}

Globals& globals() {
    // Components are built inside a window that owns its globals; outside one
    // (a stray test) a default set serves.
    if (!current_globals) {
        thread_local Globals fallback;
        return fallback;
    }
    return *current_globals;
}

void set_dark(Globals& g, bool dark) {
    g.theme.dark = dark;
    toolkit::widgets::Style::current().color_scheme =
        dark ? toolkit::widgets::ColorScheme::dark : toolkit::widgets::ColorScheme::light;
}

}  // namespace ui
