#pragma once
// The screen picker: one pick at a time from the request to the applied
// colour, through a frozen capture of the virtual screen and a full-screen
// overlay with the magnifier. UI thread only.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "color/color.hpp"
#include "picker/model.hpp"
#include "settings/settings.hpp"

namespace shadeloom {

struct PickResult {
    bool picked = false;
    Rgb color{};
};

// What the picker reads and calls of the application core; the core keeps the
// shared_ptr in its state, so a request's weak_ptr fails once that is gone.
struct PickHost {
    std::function<bool()> window_visible;                 // AppState window_visible
    std::function<HWND()> main_hwnd;                      // nullptr while unknown
    std::function<bool()> main_window_exists;             // the weak MainWindow upgrades
    std::function<const Settings&()> settings;            // picker, format, history_max
    std::function<std::vector<std::string>&()> history;   // AppState history
    std::function<std::string()> hint_text;               // tr("picker.hint")
    std::function<std::string()> ui_font_family;          // the family the main window uses now
    std::function<void()> remember_window_geometry;
    std::function<void()> hide_main_window;               // errors ignored
    std::function<void()> show_main_window;
    std::function<void(HWND)> bring_to_front;
    std::function<void()> refresh_library_lists;
    std::function<void(Rgb, bool keep_editors)> set_color;
    std::function<void(std::string_view id, std::string_view text)> copy_with_toast;
    std::function<bool(std::chrono::milliseconds, std::function<void()>)> single_shot;  // false: no timer
    std::function<bool(std::function<void()>)> post;      // run on the event loop; false: no loop
};

struct PickRequest {
    std::weak_ptr<PickHost> host;
    bool hidden = false;       // the main window was hidden for this pick
    bool was_visible = false;  // the main window was on screen when asked
};

// A memory DC with a 32-bit top-down DIB section selected into it.
class DibSurface {
public:
    DibSurface(HDC dc, HBITMAP bitmap, HGDIOBJ old_object, std::uint32_t* pixels, std::int32_t width,
               std::int32_t height) noexcept;
    DibSurface(DibSurface&& other) noexcept;
    DibSurface& operator=(DibSurface&& other) noexcept;
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;
    ~DibSurface();

    HDC dc() const { return dc_; }
    std::uint32_t* pixels() const { return pixels_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    PixelBuffer buffer() const { return PixelBuffer{pixels_, width_, height_}; }

private:
    void release() noexcept;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_object_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    std::int32_t width_ = 0, height_ = 0;
};

std::optional<DibSurface> create_dib(std::int32_t w, std::int32_t h);

// Starts a pick unless one is starting or open; hides the main window first
// when the settings ask for it.
void start_pick(const std::shared_ptr<PickHost>& host);
// An overlay is open.
bool is_picking();
// From start_pick's timer until the overlay opened or the start gave up, and
// while a pick is open: show requests and new starts wait.
bool pick_in_progress();
// The start timer's body: capture, overlay, first frame.
void open_picker_overlay(PickRequest request);
// Ends the open pick and posts its completion.
void picker_finish(PickResult result);
// Runs the waiting completion, one event-loop turn after picker_finish.
void deliver_pick_result();
// Applies a result: history, current colour, copy, and the main window back.
void on_pick_result(PickHost& host, PickResult result, bool was_visible, bool hidden);
// Turns the main window's DWM transitions back on after a pick.
void reenable_transitions(HWND window);

struct MonitorAt {
    PixelRect rect;  // the whole monitor, screen coordinates
    double scale;  // effective DPI / 96
};
// The monitor nearest to a screen point.
MonitorAt monitor_at(std::int32_t x, std::int32_t y);

}  // namespace shadeloom
