#include <doctest/doctest.h>

#include "toolkit/core/property.hpp"
#include "toolkit/widgets/style.hpp"

using namespace toolkit;
using namespace toolkit::widgets;

TEST_CASE("color_scheme follows the system until the program chooses") {
    Style& style = Style::current();
    style.color_scheme = ColorScheme::system;
    style.system_dark = false;
    Property<Color> text = [] { return palette().text; };
    CHECK(text() == Style::light_palette().text);

    style.system_dark = true;
    CHECK(text() == Style::dark_palette().text);

    style.color_scheme = ColorScheme::light;
    CHECK(text() == Style::light_palette().text);
    style.color_scheme = ColorScheme::dark;
    style.system_dark = false;  // no longer followed
    CHECK(text() == Style::dark_palette().text);

    style.color_scheme = ColorScheme::system;
    CHECK(text() == Style::light_palette().text);
}
