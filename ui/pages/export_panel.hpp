#pragma once
// ExportPanel: the row under the favourites from which they are copied as a
// palette: a stretching label, then four chips, right-aligned. A chip only names
// a format; the panel invokes `export_palette` with its id.

#include <array>
#include <string>

#include "toolkit/core/callback.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "ui/theme.hpp"

namespace toolkit {
class Text;
class TouchArea;
}  // namespace toolkit

namespace ui {

class SectionLabel;

// A rounded chip with a text, its text's width + 24 wide and 32 high.
class ExportChip : public toolkit::Rectangle {
public:
    ExportChip();

    Property<std::string> text;
    toolkit::Callback<void()> clicked;

    toolkit::Text& label() { return *label_; }
    toolkit::TouchArea& touch_area() { return *touch_; }

private:
    toolkit::Text* label_ = nullptr;
    toolkit::TouchArea* touch_ = nullptr;
};

class ExportPanel : public toolkit::Row {
public:
    // The chips' texts (never translated) and the ids they pass, in order.
    struct Format {
        const char* text;
        const char* id;
    };
    static constexpr std::array<Format, 4> FORMATS{{{"CSS", "css"}, {"JSON", "json"}, {"Tailwind", "tailwind"},
                                                    {"GIMP", "gpl"}}};

    ExportPanel();

    toolkit::Callback<void(std::string)> export_palette;

    SectionLabel& label() { return *label_; }
    ExportChip& chip(std::size_t i) { return *chips_[i]; }

private:
    SectionLabel* label_ = nullptr;
    std::array<ExportChip*, 4> chips_{};
};

}  // namespace ui
