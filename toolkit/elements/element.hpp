#pragma once
// Element: the node of a window's retained tree.
//
// A component is an Element subclass whose constructor builds its children once
// with add<T>(); every dynamic attribute is a Property, usually bound to a lambda.
// Geometry (x, y, width, height) is relative to the parent: a value, a binding,
// or, by default, the slot the parent's layout assigns (else 0, 0 and the
// parent's size, or the element's natural size for text and images).

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/clock.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/core/reactive.hpp"
#include "toolkit/input/events.hpp"
#include "toolkit/elements/painter.hpp"
#include "toolkit/render/geometry.hpp"

namespace toolkit {

class Painter;
class Element;
class BoxLayout;
namespace detail {
struct ElementAccess;
class PaintNode;
void add_paint_candidate(Element& e);
void take_paint_candidates(std::vector<Element*>& out);
}  // namespace detail

// What elements need from the window that holds them (implemented by Window).
class TreeHost {
public:
    virtual void damage_element(Element& e) = 0;
    virtual void element_destroyed(Element& e) = 0;
    virtual void request_update() = 0;
    virtual void set_focus(Element* e) = 0;
    virtual Element* focused() const = 0;
    // The window's default font (read reactively).
    virtual FontSpec default_font() const = 0;
    virtual std::optional<std::string> clipboard_text() = 0;
    virtual void set_clipboard_text(std::string_view utf8) = 0;
    // True while changes of the elements' animated values jump (never shown yet).
    virtual bool animations_held() const { return false; }
    // True while the window has the user's activation (read reactively). Leaving it is no
    // focus change: the focused element keeps the focus and only looks unfocused meanwhile.
    virtual bool window_active() const { return true; }
    // The user's caret blink interval; none: a solid caret.
    virtual std::optional<Duration> caret_blink_time() const { return std::nullopt; }
    // How long the caret blinks without input before it rests, shown; none: without end.
    virtual std::optional<Duration> caret_timeout() const { return std::nullopt; }
    // True when menus underline their access keys always, not only when opened from the keyboard.
    virtual bool menu_underlines_always() const { return false; }

protected:
    ~TreeHost() = default;
};

inline constexpr float UNBOUNDED = std::numeric_limits<float>::infinity();
inline constexpr float UNSET = std::numeric_limits<float>::quiet_NaN();
// UNSET as the default of a lazy property.
struct UnsetDefault {
    static constexpr float value = UNSET;
};

enum class Orientation : std::uint8_t { horizontal, vertical };

// A layout cell's constraints along one axis.
struct LayoutInfo {
    float min = 0, preferred = 0, max = UNBOUNDED, stretch = 1;
    friend bool operator==(const LayoutInfo&, const LayoutInfo&) = default;
};

// Distances from a parent's edges, for the geometry helpers.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    static Insets all(float v) { return {v, v, v, v}; }
    static Insets horizontal(float v) { return {v, 0, v, 0}; }
};
enum class Edge : std::uint8_t { left, top, right, bottom };

// What an element tells assistive technology.
enum class AccessibleRole : std::uint8_t { none, text, image, text_input, combo_box };
enum class AccessibleAction : std::uint8_t { expand, set_value, set_selection };

struct Accessibility {
    Property<AccessibleRole> role{AccessibleRole::none};
    Property<std::string> label, value, placeholder;
    Property<bool> enabled{true}, expandable{false}, expanded{false}, read_only{false};
    Callback<void()> expand;
    Callback<void(std::string)> set_value;
    Callback<void(int, int)> set_selection;
};

namespace detail {
// Records what painting an element read; a change marks the element damaged.
class PaintNode final : public Node {
public:
    explicit PaintNode(Element& e) : element_(e) {}
    // Runs the painting `f`, recording what it reads.
    template <class F>
    void record(F&& f) {
        evaluate_tracked(std::forward<F>(f));
        set_clean();
    }
    // Evaluates a pending mark: when a source really changed, the element is damaged.
    void settle() { refresh(); }

private:
    void on_marked() override;
    void evaluate() override;
    Element& element_;
};
}  // namespace detail

class Element {
    // What reads the lazy properties below while they are absent depends on (declared first:
    // they hold its address).
    class RareNode final : public detail::Presence {
    public:
        void binding(const void* property) override;
    };
    RareNode rare_;

public:
    Element();
    virtual ~Element();
    // Elements constructed on this thread so far (benchmarks count what a pass builds).
    static std::uint64_t constructed_count();
    // Bytes of the elements made with add() alive on this thread (benchmarks weigh the tree).
    static std::size_t live_bytes();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    Property<float> x, y, width, height;
    // Rarely set state takes room only once written or bound (see LazyProperty).
    // Invisible elements are not drawn and take no input; layouts keep their cells.
    LazyProperty<bool, std::true_type> visible{rare_};
    // A short name that tests and tools find the element by (not shown, not an accessible label).
    std::string test_name;

    // Cell constraints in a parent layout; UNSET takes the element's own.
    LazyProperty<float, UnsetDefault> min_width{rare_}, preferred_width{rare_}, max_width{rare_};
    LazyProperty<float, UnsetDefault> min_height{rare_}, preferred_height{rare_}, max_height{rare_};
    LazyProperty<float, UnsetDefault> horizontal_stretch{rare_}, vertical_stretch{rare_};
    // Fixes the cell's size along an axis (minimum = preferred = maximum).
    void fixed_width(float w);
    void fixed_height(float h);
    template <BindingFor<float> F>
    void fixed_width(F f) {
        min_width = f;
        preferred_width = f;
        max_width = f;
    }
    template <BindingFor<float> F>
    void fixed_height(F f) {
        min_height = f;
        preferred_height = f;
        max_height = f;
    }

    // Geometry helpers for a child outside a Row/Column: each binds x, y, width and
    // height to the parent's size in one call.
    // Fills the parent, inset by `m` (never below zero size).
    void fill(Insets m = {});
    // Keeps its own size (set width and height first, or its natural size) and sits
    // centred in the parent.
    void center();
    // A strip `thickness` wide along `edge` (at `margin` from it), spanning the parent
    // along that edge: an underline, a side bar.
    void anchor(Edge edge, float thickness, float margin = 0);
    template <BindingFor<float> F>
    void anchor(Edge edge, F thickness, float margin = 0) {
        anchor_to(edge, std::function<float()>(std::move(thickness)), margin);
    }

    // Creates a child drawn after the existing ones (so above them).
    template <class E, class... Args>
    E& add(Args&&... args) {
        PendingParent pending(this);
        auto child = std::make_unique<E>(std::forward<Args>(args)...);
        E& ref = *child;
        // Where the element's own properties lie, so animations know their window.
        child->register_extent(static_cast<const void*>(child.get()), sizeof(E));
        adopt(std::move(child));
        return ref;
    }
    // Removes and destroys a child.
    void remove_child(Element& child);
    void clear_children();

    Element* parent() const { return parent_; }
    // The nearest ancestor that is not a dynamic place (where geometry comes from).
    Element* layout_parent() const;
    const std::vector<std::unique_ptr<Element>>& children() const;
    // The children with dynamic places replaced by their instances, in drawing order.
    std::vector<Element*> expanded_children() const;
    // Calls `f(Element&)` for each of those, without building a list.
    template <class F>
    void each_expanded_child(F&& f) const {
        children_revision_.get();
        for (const auto& c : children_) {
            if (c->is_place())
                c->each_expanded_child(f);
            else
                f(*c);
        }
    }
    // The window this element belongs to (null until it is in one).
    TreeHost* host() const { return host_; }

    // Constraints along an axis, explicit ones over the element's own.
    LayoutInfo layout_info(Orientation o) const;
    // The element's own constraints (natural size of text, sums of a layout, ...).
    virtual LayoutInfo implicit_layout_info(Orientation o) const;
    // True for elements whose default size out of a layout is their natural size.
    virtual bool sizes_to_content() const { return false; }
    // For layouts: the slot assigned to `child` along an axis (position, size).
    virtual std::pair<float, float> slot_of(const Element& child, Orientation o) const;
    // True for dynamic places (conditionals and repeaters).
    virtual bool is_place() const { return false; }

    // Draws the element itself, in its own coordinates.
    virtual void paint(Painter&) {}
    // Drawing outside the bounds (shadows), as a rectangle in own coordinates.
    virtual Rect visual_bounds() const;
    // Clipping applied to the children (set on the painter), if any.
    virtual bool clips_children() const { return false; }
    virtual void begin_children(Painter&) {}
    virtual void end_children(Painter&) {}
    // Offset of the children's origin (scrolled content).
    virtual Point children_offset() const { return {}; }

    // Input hooks: the window only routes events here; an element kind implements
    // its own pointer, key and focus behaviour by overriding them.
    // Pointer input: elements that take it are hit-tested (touch areas, text inputs).
    virtual bool accepts_pointer() const { return false; }
    // Of those, where inside its bounds it takes the pointer (`local`: own coordinates);
    // elsewhere the pointer reaches what lies below.
    virtual bool takes_pointer_at(Point /*local*/) const { return true; }
    // Of those, elements that take only a left press (to take the focus): hover, the
    // cursor, moves, the wheel, releases and other buttons reach what lies below.
    virtual bool takes_only_press() const { return false; }
    // `local` is relative to the element. Returns accept when consumed.
    virtual EventResult handle_pointer(const PointerEvent& local);
    // A left press here starts the pointer capture (before the press is delivered).
    virtual void capture_started() {}
    // The left release that ends the capture; `inside` when it is over the element.
    // The default delivers it to handle_pointer.
    virtual void capture_ended(const PointerEvent& local, bool inside);
    // The capture ended without a release (hidden, minimised, taken away): no click.
    virtual void capture_cancelled() {}
    virtual void set_hovered(bool) {}
    virtual CursorShape cursor() const { return CursorShape::arrow; }
    // Scrollable elements take wheel events; scroll_by returns whether it scrolled.
    virtual bool scrollable() const { return false; }
    virtual bool scroll_by(Point) { return false; }
    // Keyboard: focusable elements (text inputs, focus scopes).
    virtual bool focusable() const { return false; }
    virtual bool focus_on_press() const { return false; }
    virtual EventResult handle_key(const KeyEvent&) { return EventResult::reject; }
    virtual void set_focused(bool) {}
    // True for focus scopes: they take the focus when a focused element inside stops being shown.
    virtual bool catches_lost_focus() const { return false; }
    // Where text goes while focused (window coordinates), for the input method window.
    virtual std::optional<Rect> text_input_area() const { return std::nullopt; }
    // The focus came here by Tab or Shift+Tab.
    virtual void tabbed_into() {}
    // The user asked for a context menu here: by the pointer at `at` (window coordinates),
    // or from the keyboard (none) while this or an element inside holds the focus. Returns
    // whether a menu opened; if not, the request goes on to the parent.
    virtual bool context_menu_requested(std::optional<Point> /*at*/) { return false; }
    // Moves keyboard focus here (works on elements made visible in the same handler).
    void focus();

    // Accessibility answers, created on first use.
    Accessibility& accessible();
    AccessibleRole accessible_role() const;
    std::string accessible_label() const;
    std::string accessible_value() const;
    bool accessible_enabled() const;
    bool accessible_expandable() const;
    bool accessible_expanded() const;
    bool accessible_read_only() const;
    std::string accessible_placeholder() const;
    // Performs an action; elements that do not support it ignore it (returns false).
    bool accessible_action(AccessibleAction action, std::string_view text = {}, int start = 0, int end = 0);
    bool supports(AccessibleAction action) const;

    // Geometry in window coordinates (sum of ancestor offsets).
    Point window_position() const;
    Rect geometry() const { return {x(), y(), width(), height()}; }
    bool visible_in_window() const;
    // The host window has the user's activation (true outside a window); read reactively.
    bool window_active() const { return !host_ || host_->window_active(); }

protected:
    // Accessibility defaults of element kinds (text shows its label, ...).
    virtual void init_accessibility(Accessibility&) {}

private:
    class PendingParent {
    public:
        explicit PendingParent(Element* p);
        ~PendingParent();

    private:
        Element* previous_;
    };
    void adopt(std::unique_ptr<Element> child);
    void register_extent(const void* start, std::size_t size);
    void anchor_to(Edge edge, std::function<float()> thickness, float margin);
    float parent_width() const;
    float parent_height() const;
    float default_geometry(int which) const;
    // Explicit constraints over the element's own along an axis.
    LayoutInfo combined_layout_info(Orientation o) const;
    // Sets the window of this subtree (the window does for its root).
    void set_host(TreeHost* h);

    friend struct detail::ElementAccess;
    friend class detail::PaintNode;
    friend void detail::add_paint_candidate(Element&);
    friend void detail::take_paint_candidates(std::vector<Element*>&);
    friend class BoxLayout;

    Element* parent_ = nullptr;
    TreeHost* host_ = nullptr;  // the parent's, from construction on
    bool dying_ = false;
    bool painted_ = false;
    // The memory add() created this element in (for the owner of a property's address).
    std::uintptr_t extent_start_ = 0;
    std::uint32_t extent_size_ = 0;
    static constexpr std::uint32_t no_entry = ~std::uint32_t(0);
    std::uint32_t paint_candidate_at_ = no_entry;
    // Where the parent layout last found this cell (a hint, checked against its solution).
    mutable std::uint32_t layout_hint_ = 0;
    Rect painted_bounds_;  // the subtree bounds last painted (window px)
    std::vector<std::unique_ptr<Element>> children_;
    Property<int> children_revision_{0};
    std::unique_ptr<Accessibility> accessibility_;
    detail::PaintNode paint_node_{*this};
    Property<LayoutInfo> h_info_, v_info_;
    // The bindings every element starts with, one object for the four geometry properties and
    // one for both axes' constraints (nothing on the heap per element).
    class DefaultGeometry final : public detail::Binding<float> {
    public:
        explicit DefaultGeometry(const Element& e) : element_(e) {}
        float evaluate(const void* target) override;

    private:
        const Element& element_;
    };
    class DefaultLayoutInfo final : public detail::Binding<LayoutInfo> {
    public:
        explicit DefaultLayoutInfo(const Element& e) : element_(e) {}
        LayoutInfo evaluate(const void* target) override;

    private:
        const Element& element_;
    };
    DefaultGeometry default_geometry_{*this};
    DefaultLayoutInfo default_layout_info_{*this};
};

}  // namespace toolkit
