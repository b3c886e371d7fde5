// The shared widgets laid out in both themes at 100 % and 200 %, compared with
// golden images (written to render-out/ in the build tree for looking at).
#include <doctest/doctest.h>

#include <filesystem>
#include <string>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/render/tests/golden.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "ui/divider.hpp"
#include "ui/globals.hpp"
#include "ui/icon.hpp"
#include "ui/section_label.hpp"
#include "ui/segmented_control.hpp"
#include "ui/toggle_switch.hpp"

using namespace ui;
using namespace std::chrono_literals;
using toolkit::make_model;

namespace {

void icon_row(toolkit::Column& column, Globals& g, float size) {
    auto& row = column.add<toolkit::Row>();
    row.spacing = 10;
    row.alignment = toolkit::LayoutAlignment::start;
    const Icons& i = g.icons;
    for (const Property<std::string>* path :
         {&i.icon_back, &i.icon_check, &i.icon_close, &i.icon_copy, &i.icon_edit, &i.icon_external, &i.icon_folder,
          &i.icon_globe, &i.icon_minus, &i.icon_pin, &i.icon_pipette, &i.icon_reset, &i.icon_settings,
          &i.icon_star}) {
        auto& icon = row.add<Icon>();
        icon.size = size;
        icon.path = [path] { return (*path)(); };
    }
}

void build(toolkit::Window& w, Globals& g) {
    Theme& t = g.theme;
    w.default_font_family = "DejaVu Sans";
    w.background = [&t] { return t.background(); };
    auto& col = w.add<toolkit::Column>();
    col.padding(16);
    col.spacing = 10;
    col.alignment = toolkit::LayoutAlignment::start;

    auto& heading = col.add<SectionLabel>();
    heading.text = "ICONS 14 · 16 · 18 PX";
    for (float size : {14.0f, 16.0f, 18.0f}) icon_row(col, g, size);
    auto& accents = col.add<toolkit::Row>();
    accents.spacing = 10;
    accents.alignment = toolkit::LayoutAlignment::start;
    auto& star = accents.add<Icon>();
    star.path = [&g] { return g.icons.icon_star(); };
    star.icon_color = [&t] { return t.warning(); };
    star.fill_color = [&t] { return t.warning(); };
    auto& pin = accents.add<Icon>();
    pin.path = [&g] { return g.icons.icon_pin(); };
    pin.icon_color = [&t] { return t.accent(); };
    auto& check = accents.add<Icon>();
    check.size = 11;
    check.stroke_width = 2.6f;
    check.path = [&g] { return g.icons.icon_check(); };
    check.icon_color = [&t] { return t.success(); };
    auto& reset = accents.add<Icon>();
    reset.size = 14;
    reset.path = [&g] { return g.icons.icon_reset(); };
    reset.icon_color = [&t] { return t.danger(); };

    col.add<Divider>().fixed_height(1);

    auto& tabs_label = col.add<SectionLabel>();
    tabs_label.text = "SEGMENTED CONTROLS";
    auto& tabs = col.add<SegmentedControl>();
    tabs.model = make_model<std::string>({"Values", "Harmony", "Library"});
    tabs.item_height = 30;
    tabs.font_size = 12.5f;
    auto& row = col.add<toolkit::Row>();
    row.spacing = 12;
    row.alignment = toolkit::LayoutAlignment::start;
    auto& theme_choice = row.add<SegmentedControl>();
    theme_choice.fixed_width(186);
    theme_choice.item_height = 26;
    theme_choice.model = make_model<std::string>({"System", "Light", "Dark"});
    theme_choice.current_index = 2;
    auto& spot = row.add<SegmentedControl>();
    spot.fixed_width(170);
    spot.item_height = 24;
    spot.model = make_model<std::string>({"1", "3", "5", "7", "9"});
    spot.current_index = 1;
    auto& lower = col.add<toolkit::Row>();
    lower.spacing = 24;
    lower.alignment = toolkit::LayoutAlignment::start;
    auto& zoom = lower.add<SegmentedControl>();
    zoom.fixed_width(196);
    zoom.item_height = 24;
    zoom.model = make_model<std::string>({"6×", "8×", "10×", "14×", "20×"});
    zoom.current_index = 3;

    auto& switches = lower.add<toolkit::Row>();
    switches.spacing = 16;
    switches.alignment = toolkit::LayoutAlignment::start;
    switches.add<ToggleSwitch>();
    switches.add<ToggleSwitch>().is_on = true;
}

}  // namespace

TEST_CASE("gallery of the shared widgets in both themes at scale 1 and 2") {
    REQUIRE_MESSAGE(std::filesystem::exists(test_fonts::DEJAVU), "the test fonts are missing: run scripts/setup");
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            toolkit::HeadlessPlatform platform;
            platform.initial_scale = scale;
            platform.use_fonts(test_fonts::source());
            Globals g;
            set_dark(g, dark);
            toolkit::Window window;
            build(window, g);
            window.set_size({440, 300});
            window.show();
            platform.advance(20ms);
            const auto& px = toolkit::HeadlessPlatform::backend_of(window).pixels();
            const std::string name =
                std::string("ui_gallery_") + (dark ? "dark" : "light") + (scale == 1 ? "_1x" : "_2x");
            golden::check(name, px);
        }
    }
}
