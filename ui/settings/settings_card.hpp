#pragma once
// SettingsCard: a settings page card, exactly as high as its rows, with a 1-px
// divider between consecutive rows.

#include <utility>

#include "toolkit/elements/shapes.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/divider.hpp"

namespace ui {

class SettingsCard : public toolkit::Rectangle {
public:
    SettingsCard();

    // Adds a row below the others, after a divider when it is not the first.
    template <class E, class... Args>
    E& add_row(Args&&... args) {
        if (!body_->children().empty()) body_->add<Divider>().fixed_height(1);
        return body_->add<E>(std::forward<Args>(args)...);
    }
    // The card's column (rows and dividers).
    toolkit::Column& body() { return *body_; }

    toolkit::LayoutInfo implicit_layout_info(toolkit::Orientation o) const override;

private:
    toolkit::Column* body_ = nullptr;
};

}  // namespace ui
