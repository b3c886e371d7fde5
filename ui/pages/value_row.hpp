#pragma once
// ValueRow: one line of the Values page (label, the colour in that format, a
// copy icon) that reports clicks; SeparatorLine: the hairline under a row.

#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "ui/icon.hpp"

namespace ui {

// A 1 px line in Theme border.
class SeparatorLine : public toolkit::Rectangle {
public:
    SeparatorLine();
};

class ValueRow : public toolkit::Rectangle {
public:
    ValueRow();

    Property<std::string> label, value;
    Property<bool> copied{false}, is_last{false};
    toolkit::Callback<void()> clicked;

    // Test names: `name` and name.label, .value, .icon, .separator.
    void name_for_tests(const std::string& name);

    toolkit::TouchArea& touch_area() { return *touch_; }
    toolkit::Text& label_text() { return *label_; }
    toolkit::Text& value_text() { return *value_; }
    // The icon's opacity layer (the icon is its only child).
    toolkit::Opacity& icon_layer() { return *icon_layer_; }
    Icon& icon() { return *icon_; }
    SeparatorLine& separator() { return *separator_; }

private:
    toolkit::TouchArea* touch_ = nullptr;
    toolkit::Text* label_ = nullptr;
    toolkit::Text* value_ = nullptr;
    toolkit::Opacity* icon_layer_ = nullptr;
    Icon* icon_ = nullptr;
    SeparatorLine* separator_ = nullptr;
};

}  // namespace ui
