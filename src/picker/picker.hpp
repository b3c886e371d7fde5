#pragma once
// The screen picker: one pick at a time, through a frozen capture of the
// virtual screen and a full-screen overlay with the magnifier, to a result
// that its host applies. UI thread only.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "color/color.hpp"
#include "picker/model.hpp"
#include "picker/pick_result.hpp"
#include "toolkit/backends/win32/dib_section.hpp"

namespace shadeloom {

// What one pick needs of its host, copied when the overlay opens.
struct PickHost {
    std::uint32_t spot_size = 1;
    std::uint32_t zoom = 10;  // the stored setting: chooses the starting zoom step
    bool hex_upper = true, hex_hash = true;
    std::string hint_text;    // empty: no hint bubble
    std::string font_family;  // empty: Segoe UI
    std::function<void(PickResult)> completion;        // run by deliver_pick_result
    std::function<bool(std::function<void()>)> post;  // run on the event loop; false: no loop
};

// A DIB section with its memory DC, counted in live_gdi_objects().
class DibSurface {
public:
    explicit DibSurface(toolkit::win32::DibSection dib) noexcept;
    DibSurface(DibSurface&& other) noexcept = default;
    DibSurface& operator=(DibSurface&& other) noexcept;
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;
    ~DibSurface();

    HDC dc() const { return dib_.dc(); }
    std::uint32_t* pixels() const { return dib_.pixels(); }
    std::int32_t width() const { return dib_.width(); }
    std::int32_t height() const { return dib_.height(); }
    PixelBuffer buffer() const { return PixelBuffer{pixels(), width(), height()}; }

private:
    void uncount() noexcept;
    toolkit::win32::DibSection dib_;
};

std::optional<DibSurface> create_dib(std::int32_t w, std::int32_t h);

// An overlay is open.
bool is_picking();
// Captures the virtual screen and opens the overlay over it. false, with nothing kept and the
// completion dropped unrun: a pick is already open, or the capture or the window failed.
bool open_picker_overlay(PickHost host);
// Ends the open pick and posts its completion.
void picker_finish(PickResult result);
// Runs the waiting completion, one event-loop turn after picker_finish.
void deliver_pick_result();

struct MonitorAt {
    PixelRect rect;  // the whole monitor, screen coordinates
    double scale;    // effective DPI / 96
};
// The monitor nearest to a screen point.
MonitorAt monitor_at(std::int32_t x, std::int32_t y);

}  // namespace shadeloom
