#include <doctest/doctest.h>

#include <functional>
#include <string>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "ui/globals.hpp"
#include "ui/segmented_control.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/toggle_switch.hpp"

using namespace ui;
using toolkit::HeadlessPlatform;
using toolkit::make_model;
using toolkit::widgets::ComboBox;

namespace {

struct Fixture {
    HeadlessPlatform platform;
    Globals globals;
    toolkit::Window window;
    toolkit::Column* column = nullptr;
    explicit Fixture(float w = 400) {
        window.set_size({w, 600});
        column = &window.add<toolkit::Column>();
        column->alignment = toolkit::LayoutAlignment::start;  // rows at their own height
    }
    SettingRow& row(std::string label, std::string description = "") {
        auto& r = column->add<SettingRow>();
        r.label = std::move(label);
        r.description = std::move(description);
        return r;
    }
};

}  // namespace

TEST_CASE("setting row: height, padding and the control centred in its cell") {
    struct Case {
        const char* name;
        std::function<toolkit::Element&(SettingRow&)> control;
        const char* description;
        float width, height, row_height;
    };
    const Case cases[] = {
        {"switch", [](SettingRow& r) -> toolkit::Element& { return r.add<ToggleSwitch>(); }, "", 36, 20, 46},
        {"combo",
         [](SettingRow& r) -> toolkit::Element& {
             auto& c = r.add<ComboBox>();
             c.fixed_width(150);
             fit_row_height(c);
             return c;
         },
         "", 150, 32, 46},
        {"segments 26",
         [](SettingRow& r) -> toolkit::Element& {
             auto& s = r.add<SegmentedControl>();
             s.fixed_width(186);
             s.item_height = 26;
             return s;
         },
         "", 186, 30, 46},
        {"segments 24",
         [](SettingRow& r) -> toolkit::Element& {
             auto& s = r.add<SegmentedControl>();
             s.fixed_width(170);
             s.item_height = 24;
             return s;
         },
         "", 170, 28, 46},
        {"described switch", [](SettingRow& r) -> toolkit::Element& { return r.add<ToggleSwitch>(); },
         "Keep running in the tray", 36, 20, 58},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Fixture f;
        auto& row = f.row("Label", c.description);
        auto& control = c.control(row);
        f.window.show();
        CHECK(row.control() == &control);
        CHECK(row.height() == c.row_height);
        CHECK(control.width() == c.width);
        CHECK(control.height() == c.height);
        CHECK(control.x() == 400 - 12 - c.width);
        CHECK(control.y() == (c.row_height - c.height) / 2);
        auto& column = row.label_column();
        CHECK(column.x() == 14);
        CHECK(column.width() == 400 - 14 - 12 - 12 - c.width);
        // The label (and description) centred as a group, 2 px apart.
        const toolkit::Text* desc = row.description_text();
        CHECK((desc != nullptr) == (c.description[0] != '\0'));
        const float group = row.label_text().height() + (desc ? 2 + desc->height() : 0);
        CHECK(row.label_text().y() == doctest::Approx((c.row_height - group) / 2));
        if (desc) CHECK(desc->y() == doctest::Approx(row.label_text().y() + row.label_text().height() + 2));
    }
}

TEST_CASE("setting row: a wrapping label grows the row and the control stays centred") {
    Fixture f(380);
    auto& row = f.row("Hide the main window while picking a colour from the screen, and show it again once the "
                      "pick is done or cancelled");
    auto& toggle = row.add<ToggleSwitch>();
    f.window.show();
    const toolkit::Text& label = row.label_text();
    CHECK(label.height() > label.natural_size().height);
    CHECK(row.height() == doctest::Approx(label.height()));
    CHECK(row.height() > 46);
    CHECK(toggle.y() == doctest::Approx((row.height() - 20) / 2));
    CHECK(label.y() == 0);
}

TEST_CASE("setting row: the description comes and goes with its text") {
    Fixture f;
    auto& row = f.row("Close to tray", "Keep running");
    row.add<ToggleSwitch>();
    f.window.show();
    REQUIRE(row.description_text() != nullptr);
    CHECK(row.height() == 58);
    row.description = "";
    f.window.show();
    CHECK(row.description_text() == nullptr);
    CHECK(row.height() == 46);
    row.description = "Back again";
    REQUIRE(row.description_text() != nullptr);
    CHECK(row.description_text()->text() == "Back again");
    CHECK(row.height() == 58);
}

TEST_CASE("combo height: at least 32 px or its own minimum, never more than the row, never above it") {
    Fixture f;
    auto& row = f.row("Hotkey");
    auto& group = row.add<toolkit::Row>();
    group.spacing = 6;
    group.fixed_width(200);
    auto& a = group.add<ComboBox>();
    a.fixed_width(118);
    fit_row_height(a);
    auto& b = group.add<ComboBox>();
    b.fixed_width(76);
    fit_row_height(b);
    fit_row_height(group);
    f.window.show();
    CHECK(group.height() == 32);
    CHECK(group.y() == 7);
    CHECK(a.height() == 32);
    CHECK(b.x() == 124);
    CHECK(b.height() == 32);
}
