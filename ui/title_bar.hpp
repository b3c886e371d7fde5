#pragma once
// TitleBar: the window's own 44-px title row: program icon and name, then the pin,
// settings, minimise and close buttons in the rightmost 150 px.

#include <string>

#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/icon.hpp"

namespace ui {

class MainWindow;

// One 34 × 44 button slot: a 34 × 28 body at y 8 with a centred icon.
class TitleButton : public toolkit::Element {
public:
    enum class Kind : std::uint8_t { neutral, close };
    TitleButton(Kind kind, float icon_size, float stroke_width);

    toolkit::Rectangle& body() { return *body_; }
    Icon& icon() { return *icon_; }
    toolkit::TouchArea& area() { return *area_; }

private:
    toolkit::Rectangle* body_ = nullptr;
    Icon* icon_ = nullptr;
    toolkit::TouchArea* area_ = nullptr;
};

class TitleBar : public toolkit::Row {
public:
    explicit TitleBar(MainWindow& window);

    TitleButton& pin() { return *pin_; }
    TitleButton& gear() { return *gear_; }
    TitleButton& minimize() { return *minimize_; }
    TitleButton& close() { return *close_; }

private:
    TitleButton* pin_ = nullptr;
    TitleButton* gear_ = nullptr;
    TitleButton* minimize_ = nullptr;
    TitleButton* close_ = nullptr;
};

}  // namespace ui
