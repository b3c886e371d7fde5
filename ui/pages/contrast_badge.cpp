#include "ui/pages/contrast_badge.hpp"

#include <algorithm>

#include "ui/globals.hpp"

namespace ui {

namespace {
constexpr float SQUARE = 36, PAD_LEFT = 12, PAD_RIGHT = 10, PAD_Y = 10, GAP = 10;
constexpr float COLUMN_X = PAD_LEFT + SQUARE + GAP;  // 58
}  // namespace

std::string contrast_level_label(int level) {
    switch (level) {
        case 3: return "AAA";
        case 2: return "AA";
        case 1: return "AA+";
        default: return "Fail";
    }
}

ContrastBadge::ContrastBadge() {
    Theme& theme = globals().theme;

    // Placed by hand: the square stays at the top padding in a taller badge.
    auto& square = add<toolkit::Rectangle>();
    square.x = PAD_LEFT;
    square.y = PAD_Y;
    square.width = SQUARE;
    square.height = SQUARE;
    square.radius = 8;
    square.border_width = 1;
    square.border_color = [&theme] { return theme.hover(); };
    square.background = [this] { return backdrop(); };

    auto& sample = square.add<toolkit::Text>();
    sample.text = std::string("Aa");
    sample.font_size = 14;
    sample.font_weight = 700;
    sample.color = [this] { return sample_color(); };
    sample.x = [&sample] { return (SQUARE - sample.natural_size().width) / 2; };
    sample.y = [&sample] { return (SQUARE - sample.natural_size().height) / 2; };

    auto& column = add<toolkit::Column>();
    column.spacing = 2;
    column.alignment = toolkit::LayoutAlignment::center;
    column.x = COLUMN_X;
    column.y = PAD_Y;
    column.width = [this] { return std::max(0.0f, width() - COLUMN_X - PAD_RIGHT); };
    column.height = [this] { return std::max(0.0f, height() - 2 * PAD_Y); };

    auto& title_text = column.add<toolkit::Text>();
    title_text.text = [this] { return title(); };
    title_text.font_size = 11;
    title_text.color = [&theme] { return theme.muted(); };
    title_text.elide = true;
    title_text.min_width = 0;

    auto& values = column.add<toolkit::Row>();
    values.spacing = 6;
    values.alignment = toolkit::LayoutAlignment::start;

    auto& ratio = values.add<toolkit::Text>();
    ratio.text = [this] { return ratio_text(); };
    ratio.font_family = [&theme] { return theme.mono_font(); };
    ratio.font_size = 14;
    ratio.font_weight = 600;
    ratio.color = [&theme] { return theme.text(); };
    ratio.vertical_alignment = toolkit::VAlign::center;

    auto& level_label = values.add<toolkit::Text>();
    level_label.text = [this] { return contrast_level_label(level()); };
    level_label.font_size = 11;
    level_label.font_weight = 700;
    level_label.vertical_alignment = toolkit::VAlign::center;
    level_label.color = [this, &theme] {
        const int l = level();
        if (l == 3 || l == 2) return theme.success();
        if (l == 1) return theme.warning();
        return theme.danger();
    };

    square_ = &square;
    sample_ = &sample;
    column_ = &column;
    title_ = &title_text;
    ratio_ = &ratio;
    level_ = &level_label;
}

void ContrastBadge::name_for_tests(const std::string& name) {
    test_name = name;
    square_->test_name = name + ".square";
    sample_->test_name = name + ".sample";
    title_->test_name = name + ".title";
    ratio_->test_name = name + ".ratio";
    level_->test_name = name + ".level";
}

toolkit::LayoutInfo ContrastBadge::implicit_layout_info(toolkit::Orientation o) const {
    const toolkit::LayoutInfo c = column_->layout_info(o);
    if (o == toolkit::Orientation::vertical) {
        const float h = std::max(SQUARE, c.preferred) + 2 * PAD_Y;
        return {h, h, toolkit::UNBOUNDED, 1};
    }
    const float fixed = COLUMN_X + PAD_RIGHT;
    return {fixed + c.min, fixed + c.preferred, toolkit::UNBOUNDED, 1};
}

}  // namespace ui
