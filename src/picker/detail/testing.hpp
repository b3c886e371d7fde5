#pragma once
// Hooks for the picker's own tests and benchmarks: failures on demand, the
// count of live GDI objects the picker made, and its GDI text painter.

#include <windows.h>

#include <cstdint>
#include <string>

#include "picker/model.hpp"
#include "toolkit/backends/win32/handles.hpp"

namespace shadeloom::picker_detail {

struct Faults {
    bool capture = false;    // the capture surface cannot be made
    bool window = false;     // the overlay cannot be created
    bool magnifier = false;  // the magnifier surface cannot be made
    bool bubble = false;     // the bubble surface cannot be made
};
Faults& faults();

// GDI objects (DCs, bitmaps, fonts) made by the picker and not yet deleted.
std::int64_t live_gdi_objects();

// The overlay window while a pick is open, else nullptr.
HWND overlay_window();
// The open pick's magnifier and hint rectangles (capture coordinates).
PixelRect magnifier_rect();
PixelRect hint_rect();
std::uint32_t zoom_index();
double magnifier_scale();

// Text through GDI fonts of one family, drawn into whichever DC is current.
class GdiText {
public:
    explicit GdiText(std::string family);
    GdiText(const GdiText&) = delete;
    GdiText& operator=(const GdiText&) = delete;
    ~GdiText();
    void set_target(HDC dc) { target_ = dc; }
    const TextPainter& painter() const { return painter_; }

private:
    struct Font {
        toolkit::win32::FontOwner font;
        std::int32_t px = 0, weight = 0;
    };
    HFONT font_for(std::int32_t px, std::int32_t weight);
    std::wstring family_;
    Font fonts_[2];
    HDC target_ = nullptr;
    TextPainter painter_;
};

}  // namespace shadeloom::picker_detail
