#pragma once
// Divider: a separator line in Theme border; the parent gives its size.

#include "toolkit/elements/shapes.hpp"

namespace ui {

class Divider : public toolkit::Rectangle {
public:
    Divider();
};

}  // namespace ui
