#pragma once
// Icons: path data of the program's stroke icons.

#include <string>

#include "toolkit/core/property.hpp"

namespace ui {

// Path data of the fourteen stroke icons, in a 24 × 24 view box.
class Icons {
public:
    toolkit::Property<std::string> icon_back, icon_check, icon_close, icon_copy, icon_edit, icon_external, icon_folder;
    toolkit::Property<std::string> icon_globe, icon_minus, icon_pin, icon_pipette, icon_reset, icon_settings, icon_star;
    Icons();
};

}  // namespace ui
