#pragma once
// SectionLabel: the small muted heading above a group of rows. Being a text,
// an instance may set its own family, weight, colour or alignment.

#include "toolkit/elements/text.hpp"

namespace ui {

class SectionLabel : public toolkit::Text {
public:
    SectionLabel();
};

}  // namespace ui
