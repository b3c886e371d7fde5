#pragma once
// HarmonyPage: one HarmonyGroup (title above a strip of HarmonySwatch chips) per
// row of `harmony_rows`, then a one-line hint; a chip click sets the colour.

#include <string>
#include <vector>

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/pages/page_scroll.hpp"
#include "ui/rows.hpp"
#include "ui/section_label.hpp"
#include "ui/theme.hpp"

namespace ui {

class MainWindow;

// One colour chip; rounded only at its strip's outer ends.
class HarmonySwatch : public toolkit::Rectangle {
public:
    // `count` is the number of colours of the chip's row.
    HarmonySwatch(const toolkit::RepeatedItem<ColorItem>& item, std::function<int()> count);

    toolkit::Callback<void(std::string)> clicked;

    toolkit::TouchArea& touch_area() { return *touch_; }
    toolkit::Text& label() { return *label_; }
    toolkit::Opacity& label_layer() { return *layer_; }

private:
    toolkit::TouchArea* touch_ = nullptr;
    toolkit::Opacity* layer_ = nullptr;
    toolkit::Text* label_ = nullptr;
};

// A row's title above its strip of chips.
class HarmonyGroup : public toolkit::Column {
public:
    explicit HarmonyGroup(const toolkit::RepeatedItem<HarmonyRow>& item);

    // A chip was clicked: its label.
    toolkit::Callback<void(std::string)> chip_clicked;

    SectionLabel& title() { return *title_; }
    toolkit::Row& strip() { return *strip_; }
    std::vector<HarmonySwatch*> chips() const;

private:
    SectionLabel* title_ = nullptr;
    toolkit::Row* strip_ = nullptr;
};

class HarmonyPage : public PageScroll {
public:
    HarmonyPage();

    // Input, named after the window's property it is bound to.
    Property<toolkit::ModelPtr<HarmonyRow>> harmony_rows;
    // A chip was clicked: its label, exactly as shown.
    toolkit::Callback<void(std::string)> set_color;

    toolkit::Text& hint() { return *hint_; }
    // The groups as shown (after the last update pass).
    std::vector<HarmonyGroup*> groups() const;

private:
    toolkit::Text* hint_ = nullptr;
};

// The page area's factory: builds the page into `place`, every input bound live
// to the window's property of the same name.
toolkit::widgets::ScrollView& make_harmony_page(toolkit::Element& place, MainWindow& window);

}  // namespace ui
