#pragma once
// Window: the root of an element tree, its native window through a backend, and
// the frame pipeline (watchers, dynamic places, layout, damage, paint) and input
// routing (hit testing, hover, capture, focus, wheel).

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/core/watch.hpp"
#include "toolkit/elements/element.hpp"
#include "toolkit/render/color.hpp"
#include "toolkit/window/backend.hpp"

namespace toolkit {

class Painter;

class Window : private WindowHost, public TreeHost {
public:
    // Creates the native window through `platform` (the thread's current one by default).
    explicit Window(Platform* platform = Platform::current());
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size in logical px; defaults to the content's preferred size. Writes update
    // the layout at once and resize the native window after the event.
    Property<float> width, height;
    // Limits; default to the content's. The native window keeps within them.
    Property<float> min_width, min_height, max_width, max_height;
    // Physical px per logical px (from the backend; DPI / 96 on Windows).
    Property<float> scale_factor{1};
    Property<std::string> default_font_family;
    Property<float> default_font_size{13};
    Property<int> default_font_weight{400};
    Property<Color> background{Color::white()};
    Property<std::string> title;
    Property<bool> always_on_top{false};
    // Output: shown (between show() and hide() or a close that hides).
    Property<bool> visible{false};
    // Output: the window has the user's activation (false once the backend says it lost it).
    // The focused element keeps the focus meanwhile, as in a native window.
    Property<bool> active{true};
    // Asked when the user closes the window; no handler hides it.
    Callback<CloseResponse()> close_requested;

    void show();
    void hide();
    // Sets width and height, clamped to the limits.
    void set_size(Size logical);
    // The same in physical pixels (logical × scale factor).
    void set_physical_size(int width_px, int height_px);
    Size physical_size() const { return {root_->width() * scale_factor(), root_->height() * scale_factor()}; }
    // The content's preferred size (the root's layout constraints).
    Size preferred_size() const;

    // The content's root element: fills the window, drawn below the popup layer.
    Element& root() { return *content_; }
    const Element& root() const { return *content_; }
    // Adds a child to the root element.
    template <class E, class... Args>
    E& add(Args&&... args) {
        return content_->add<E>(std::forward<Args>(args)...);
    }
    // A layer over the content for popups (combo lists, menus), also filling the window.
    Element& popup_layer() { return *popups_; }

    enum class Order : std::uint8_t { forward, reverse };

    // Keyboard focus.
    Element* focused() const override { return focus_; }
    void set_focus(Element* e) override;
    void clear_focus() { set_focus(nullptr); }
    Element* hovered() const { return hover_; }
    // Moves the focus to the next (or previous) shown, enabled focusable element in tree
    // order, wrapping, and scrolls it into view; what Tab and Shift+Tab do.
    void focus_next(Order order);

    // Native side.
    // Set when the platform could not make the native window; the window then does nothing.
    std::optional<std::string> creation_error() const { return creation_error_; }
    WindowBackend& backend() { return *backend_; }
    void* native_handle() const { return backend_->native_handle(); }
    std::optional<PhysicalPoint> position() const { return backend_->position(); }
    // The monitor's work area in window coordinates (logical px), when the backend knows it.
    std::optional<Rect> work_area() const { return backend_->work_area(); }
    void set_position(PhysicalPoint p) { backend_->set_position(p); }
    void minimize() {
        end_pointer();
        backend_->minimize();
    }
    void restore() {
        end_pointer();
        backend_->restore();
    }
    void bring_to_front() { backend_->bring_to_front(); }
    std::optional<std::string> clipboard_text() override { return backend_->clipboard_text(); }
    void set_clipboard_text(std::string_view s) override { backend_->set_clipboard_text(s); }
    bool animations_held() const override { return !shown_once_; }
    bool window_active() const override { return active(); }
    std::optional<Duration> caret_blink_time() const override { return backend_->caret_blink_time(); }
    std::optional<Duration> caret_timeout() const override { return backend_->caret_timeout(); }
    bool menu_underlines_always() const override { return backend_->menu_underlines_always(); }
    FontSpec default_font() const override {
        return {default_font_family(), default_font_size(), default_font_weight()};
    }

    // The frame pipeline: dynamic places, damage; asks the backend to redraw or
    // for a frame as needed. Runs after every dispatch of the event loop.
    void update();
    // Paints the damaged part (the whole window when `everything`) through `p`
    // at logical coordinates; returns the logical rectangle painted.
    Rect paint(Painter& p, bool everything);
    Rect paint(Painter& p) override { return paint(p, false); }
    // Renders what changed into `target` (resized to the physical size as needed);
    // returns the device rectangle to present.
    IntRect render(PixelBuffer& target) override;
    // The damage collected since the last paint (logical px, window coordinates).
    Rect damage() const { return damage_; }
    void damage_all();

    // Element walk over the tree with the instances of dynamic places.
    // Visits every element below (and including) `from` in tree order; return false to stop.
    template <class F>
    void walk(F&& visit, Order order = Order::forward) {
        update();
        walk_from(*root_, visit, order);
    }
    // The element that takes a pointer event at `p` (window coordinates), if any.
    Element* element_at(Point p);

    // Internal, for elements.
    void damage_element(Element& e) override;
    void element_destroyed(Element& e) override;
    void request_update() override;

private:
    // WindowHost
    void handle_pointer(const PointerEvent& event) override;
    void handle_key(const KeyEvent& event) override;
    void handle_resize(Size logical) override;
    void handle_scale_factor(float scale) override;
    CloseResponse handle_close_request() override;
    void handle_activation(bool active) override;
    void handle_frame() override;
    void handle_pointer_lost() override { end_pointer(); }
    bool handle_context_menu(std::optional<Point> at) override;
    // Hover, press and capture end; nothing is hovered until the pointer moves again.
    void end_pointer();
    void push_limits_and_size();
    void paint_area(Painter& p, Rect area);

    template <class F>
    static bool walk_from(Element& e, F& visit, Order order) {
        if (!e.is_place() && !visit(e)) return false;
        auto kids = e.expanded_children();
        if (order == Order::reverse) std::reverse(kids.begin(), kids.end());
        for (Element* c : kids)
            if (!walk_from(*c, visit, order)) return false;
        return true;
    }
    void set_hover(Element* e);
    // Moves the focus off an element that is no longer shown.
    void drop_hidden_focus();
    void update_hover();
    void update_cursor();
    void add_damage(Rect r);
    Element* scroll_target(Point p, Point delta);

    std::unique_ptr<Element> root_;  // holds the content and the popup layer
    Element* content_ = nullptr;
    Element* popups_ = nullptr;
    Platform* platform_ = nullptr;
    EventLoop* loop_ = nullptr;
    std::unique_ptr<WindowBackend> backend_;
    std::optional<std::string> creation_error_;
    int hook_ = 0;
    Element* focus_ = nullptr;
    Element* hover_ = nullptr;
    Element* capture_ = nullptr;
    std::optional<Point> pointer_;
    Rect damage_;
    bool shown_once_ = false;
    bool active_ = true;
    bool full_damage_ = true;
    bool redraw_requested_ = false;
    std::vector<Watch> watches_;
};

// The first element named `test_name` in tree order (dynamic instances and hidden
// elements included), or null.
inline Element* find_by_test_name(Window& window, std::string_view test_name) {
    Element* found = nullptr;
    window.walk([&](Element& e) {
        if (e.test_name == test_name) found = &e;
        return !found;
    });
    return found;
}

}  // namespace toolkit
