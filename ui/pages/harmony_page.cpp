#include "ui/pages/harmony_page.hpp"

#include <string>

#include "ui/globals.hpp"
#include "ui/main_window.hpp"

namespace ui {

namespace {
constexpr float CHIP_RADIUS = 10;

template <class T>
std::vector<T*> instances_of(const toolkit::Element& e) {
    std::vector<T*> out;
    for (toolkit::Element* c : e.expanded_children())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}
}  // namespace

HarmonySwatch::HarmonySwatch(const toolkit::RepeatedItem<ColorItem>& item, std::function<int()> count) {
    Theme& theme = globals().theme;
    fixed_height(36);
    horizontal_stretch = 1;
    background = [&item] { return item.data().swatch; };
    corner_radii = [&item, count = std::move(count)] {
        const int i = item.index();
        const float first = i == 0 ? CHIP_RADIUS : 0;
        const float last = i == count() - 1 ? CHIP_RADIUS : 0;
        return toolkit::CornerRadii(first, last, last, first);
    };

    auto& touch = add<toolkit::TouchArea>();
    touch.mouse_cursor = toolkit::CursorShape::pointing_hand;
    touch.clicked = [this, &item] { clicked(item.data().label); };

    // The opacity layer spans the painter's clip: keep it to the chip.
    auto& bounds = add<toolkit::Clip>();
    auto& layer = bounds.add<toolkit::Opacity>();
    layer.opacity = [&touch] { return touch.has_hover() ? 1.0f : 0.7f; };
    auto& text = layer.add<toolkit::Text>();
    text.text = [&item] { return item.data().label; };
    text.font_family = [&theme] { return theme.mono_font(); };
    text.font_size = 11;
    text.color = [&item] { return item.data().label_color; };
    text.x = [this, &text] { return (width() - text.natural_size().width) / 2; };
    text.y = [this, &text] { return (height() - text.natural_size().height) / 2; };
    // The chip never cuts its label: the label's width is its minimum.
    min_width = [&text] { return text.natural_size().width; };
    preferred_width = [&text] { return text.natural_size().width; };

    touch_ = &touch;
    layer_ = &layer;
    label_ = &text;
}

HarmonyGroup::HarmonyGroup(const toolkit::RepeatedItem<HarmonyRow>& item) {
    spacing = 7;
    alignment = toolkit::LayoutAlignment::start;
    auto& title = add<SectionLabel>();
    title.text = [&item] { return item.data().title; };

    auto& strip = add<toolkit::Row>();
    strip.fixed_height(36);
    auto& chips = strip.add<toolkit::Repeater<ColorItem>>(
        [this, &item](toolkit::Element& place, const toolkit::RepeatedItem<ColorItem>& chip) {
            auto count = [&item] {
                const auto& colors = item.data().colors;
                return colors ? int(colors->row_count()) : 0;
            };
            auto& swatch = place.add<HarmonySwatch>(chip, count);
            swatch.test_name = "harmony.chip." + std::to_string(item.index()) + "." + std::to_string(chip.index());
            swatch.clicked = [this](std::string label) { chip_clicked(std::move(label)); };
        },
        toolkit::RepeatPolicy::keep_by_index);
    chips.model = [&item] { return item.data().colors; };

    test_name = "harmony.group." + std::to_string(item.index());  // a slot keeps its index
    title.test_name = test_name + ".title";

    title_ = &title;
    strip_ = &strip;
}

std::vector<HarmonySwatch*> HarmonyGroup::chips() const { return instances_of<HarmonySwatch>(*strip_); }

HarmonyPage::HarmonyPage() : PageScroll(14) {
    Globals& g = globals();
    Theme& theme = g.theme;
    Tr& tr = g.tr;

    auto& groups = add_item<toolkit::Repeater<HarmonyRow>>(
        [this](toolkit::Element& place, const toolkit::RepeatedItem<HarmonyRow>& item) {
            auto& group = place.add<HarmonyGroup>(item);
            group.chip_clicked = [this](std::string label) { set_color(std::move(label)); };
        },
        toolkit::RepeatPolicy::keep_by_index);
    groups.model = [this] { return harmony_rows(); };

    auto& hint = add_item<toolkit::Text>();
    hint.text = [&tr] { return tr("harmony.hint"); };
    hint.font_size = 11;
    hint.color = [&theme] { return theme.faint(); };

    hint.test_name = "harmony.hint";
    hint_ = &hint;
}

std::vector<HarmonyGroup*> HarmonyPage::groups() const { return instances_of<HarmonyGroup>(column()); }

toolkit::widgets::ScrollView& make_harmony_page(toolkit::Element& place, MainWindow& window) {
    auto& page = place.add<HarmonyPage>();
    page.harmony_rows = [&window] { return window.harmony_rows(); };
    // The window's handler as it is when the chip is clicked (the core may replace it).
    page.set_color = [&window](std::string label) { window.set_color(std::move(label)); };
    return page;
}

}  // namespace ui
