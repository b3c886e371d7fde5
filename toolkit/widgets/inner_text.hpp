#pragma once
// A text inside a standard widget. The widget answers for it to assistive technology
// (as its value or its placeholder), so it reports no role of its own and is not
// heard twice.

#include "toolkit/elements/text.hpp"

namespace toolkit::widgets::detail {

class InnerText final : public Text {
protected:
    void init_accessibility(Accessibility&) override {}
};

}  // namespace toolkit::widgets::detail
