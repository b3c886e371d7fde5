/*
 * Drives the desktop window logic on the toolkit's headless platform with a fake native layer. It
 * covers the styling retry chain, theme propagation, animated and immediate height fitting, the
 * scale watch that redraws icons, saving geometry and showing the window. Desk wires the link and
 * NativeFrame callbacks to counters and recorders, so each test checks what was asked of the
 * native side. platform.advance moves virtual time and fires due timers, and timers_left confirms
 * that each chain comes to an end.
 */
#include <doctest/doctest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/window/window.hpp"
#include "win/frame.hpp"
#include "win/placement.hpp"
#include "win/window_icons.hpp"

using namespace shadeloom;
using namespace std::chrono_literals;

namespace {

// A plain headless window with the main window's limits, a link filled by the test and a
// native layer that records what it is asked.
struct Desk {
    // Declared first, so it is constructed before the window and destroyed after it.
    toolkit::HeadlessPlatform platform;
    std::unique_ptr<toolkit::Window> window = std::make_unique<toolkit::Window>();
    // Shared because timers keep weak pointers to it; resetting it is how a test drops the record.
    std::shared_ptr<DesktopWindow> desktop = std::make_shared<DesktopWindow>();

    double preferred = 500;
    std::string theme = "light";
    // One entry per set_dark call, so back() holds the latest theme.
    std::vector<bool> dark_flags;
    // Small and large icon widths from each set_icons call; at scale 1 these are 18 and 40.
    std::vector<std::pair<int, int>> icon_images;

    int handle_queries = 0;
    int handle_from_query = -1;  // the handle appears at this query (0-based), -1 never
    int styled = 0;
    int native_icons = 0;
    int raised = 0;
    std::vector<bool> colors;
    bool minimized = false;

    Desk() {
        // With these limits, a preferred height below 360 is raised to 360.
        window->min_width = 380;
        window->max_width = 560;
        window->min_height = 360;
        window->set_size({400, 400});
        window->update();
        MainWindowLink& link = desktop->link;
        link.window = [this] { return window.get(); };
        link.preferred_height = [this] { return preferred; };
        link.theme = [this] { return theme; };
        link.set_dark = [this](bool dark) { dark_flags.push_back(dark); };
        link.set_icons = [this](RgbaImage small, RgbaImage large) {
            icon_images.emplace_back(small.width, large.width);
        };
        NativeFrame& n = desktop->native;
        n.window_handle = [this](toolkit::Window&) -> std::optional<NativeHandle> {
            const int query = handle_queries++;
            // Every query is counted, including those that return nothing, so tests can assert the
            // number of attempts.
            if (handle_from_query < 0 || query < handle_from_query) return std::nullopt;
            return NativeHandle{0x1234};
        };
        n.style_window = [this](NativeHandle) { ++styled; };
        // With no registry value by default, "system" resolves to light.
        n.apps_use_light_theme = [] { return std::optional<std::uint32_t>(); };
        n.apply_window_colors = [this](NativeHandle, bool dark) { colors.push_back(dark); };
        // With no work area and no rect, plan_height has no cap, and physical sizes come from the
        // logical size times the scale.
        n.work_area = [](NativeHandle) { return std::optional<PixelRect>(); };
        n.window_rect = [](NativeHandle) { return std::optional<PixelRect>(); };
        n.is_minimized = [this](NativeHandle) { return minimized; };
        n.bring_to_front = [this](NativeHandle) { ++raised; };
        n.set_window_icons = [this](NativeHandle) { ++native_icons; };
    }

    toolkit::HeadlessWindowBackend& backend() { return toolkit::HeadlessPlatform::backend_of(*window); }
    float height() const { return window->root().height(); }
    // True while any timer is still scheduled on the virtual event loop.
    bool timers_left() { return platform.event_loop().next_due().has_value(); }
};

}  // namespace

TEST_CASE("styling chain") {
    Desk d;
    SUBCASE("no native handle: 201 attempts, then nothing left") {
        schedule_window_styling(d.desktop, 0);
        d.platform.advance(10s);
        // After 201 failed attempts within 10 s the chain gives up and leaves no timer behind.
        CHECK(d.handle_queries == 201);
        CHECK_FALSE(d.desktop->main_hwnd);
        CHECK_FALSE(d.timers_left());
        CHECK(d.styled == 0);
    }
    SUBCASE("a handle at attempt 7 styles once; later runs take the short form") {
        d.handle_from_query = 7;
        d.preferred = 600;
        schedule_window_styling(d.desktop, 0);
        d.platform.advance(10s);
        // Queries 0 to 6 fail and query 7 succeeds, so there are 8 in all.
        CHECK(d.handle_queries == 8);
        REQUIRE(d.desktop->main_hwnd);
        CHECK(*d.desktop->main_hwnd == NativeHandle{0x1234});
        CHECK(d.styled == 1);
        // The full styling pass sets icons, the dark flag and frame colours once each, and fits
        // the height to 600 without animation.
        CHECK(d.icon_images == std::vector<std::pair<int, int>>{{18, 40}});
        CHECK(d.dark_flags == std::vector<bool>{false});
        CHECK(d.colors == std::vector<bool>{false});
        CHECK(d.height() == 600);  // fitted at once, not animated
        CHECK_FALSE(d.timers_left());

        d.preferred = 650;
        schedule_window_styling(d.desktop, 0);
        d.platform.advance(1s);
        // The short form asks for no handle and does not restyle or redraw icons, but it applies
        // the theme again and refits the height.
        CHECK(d.handle_queries == 8);
        CHECK(d.styled == 1);
        CHECK(d.icon_images.size() == 1);
        CHECK(d.dark_flags.size() == 2);
        CHECK(d.height() == 650);
    }
    SUBCASE("dropping the record stops the chain") {
        schedule_window_styling(d.desktop, 0);
        d.platform.advance(100ms);
        const int before = d.handle_queries;
        CHECK(before > 1);
        // Dropping the only strong reference ends the chain at its next tick.
        d.desktop.reset();
        d.platform.advance(10s);
        CHECK(d.handle_queries == before);
        CHECK_FALSE(d.timers_left());
    }
    SUBCASE("a window that is gone keeps retrying without asking it") {
        d.desktop->link.window = [] { return static_cast<toolkit::Window*>(nullptr); };
        schedule_window_styling(d.desktop, 0);
        d.platform.advance(10s);
        // A missing window is never asked for a handle, yet the retries still run out.
        CHECK(d.handle_queries == 0);
        CHECK_FALSE(d.timers_left());
    }
}

TEST_CASE("theme goes to the UI and, once styled, to the frame") {
    Desk d;
    std::optional<std::uint32_t> registry;
    d.desktop->native.apps_use_light_theme = [&] { return registry; };
    struct Case {
        const char* theme;
        std::optional<std::uint32_t> registry;
        bool dark;
    };
    // "system" follows the registry (0 is dark, 1 is light, no value is light), and "Dark" shows
    // that theme names are matched without regard to case.
    const Case cases[] = {{"light", 0u, false}, {"dark", 1u, true},   {"system", 0u, true},
                          {"system", 1u, false}, {"system", {}, false}, {"Dark", 0u, true}};
    for (const Case& c : cases) {
        CAPTURE(c.theme);
        d.theme = c.theme;
        registry = c.registry;
        apply_theme(*d.desktop);
        CHECK(d.dark_flags.back() == c.dark);
    }
    CHECK(d.colors.empty());  // no native handle yet
    d.desktop->main_hwnd = NativeHandle{1};
    d.theme = "dark";
    apply_theme(*d.desktop);
    // Once a handle exists, the frame colours follow the UI.
    CHECK(d.colors == std::vector<bool>{true});
}

TEST_CASE("height animation") {
    Desk d;
    d.desktop->window_visible = true;
    d.preferred = 800;
    fit_window_height(d.desktop, true);
    // An animated fit leaves the height unchanged until the first tick.
    CHECK(d.height() == 400);
    CHECK(d.desktop->height_timer.running());

    SUBCASE("87.5 % of the way at half time") {
        // 70 ms is half of the 140 ms ease-out; 400 + 0.875 * 400 = 750.
        d.platform.advance(70ms);
        // Called directly to land exactly on 70 ms, because the 8 ms ticks fall on 64 and 72.
        animate_height_step(d.desktop);
        CHECK(d.height() == doctest::Approx(750));
    }
    SUBCASE("exactly the target, and the timer stopped, at the end") {
        // 144 ms is the first 8 ms tick past 140 ms, where the step reports done.
        d.platform.advance(144ms);
        CHECK(d.height() == 800);
        CHECK_FALSE(d.desktop->height_timer.running());
        CHECK_FALSE(d.timers_left());
    }
    SUBCASE("a new fit mid-way starts from the current height") {
        d.platform.advance(40ms);
        const float mid = d.height();
        CHECK(mid > 400);
        CHECK(mid < 800);
        d.preferred = 450;
        fit_window_height(d.desktop, true);
        // The tolerance absorbs the round trip of the float size through physical pixels.
        CHECK(d.desktop->height_animation.start_height == doctest::Approx(mid).epsilon(1e-3));
        d.platform.advance(300ms);
        CHECK(d.height() == 450);
        CHECK_FALSE(d.desktop->height_timer.running());
    }
    SUBCASE("a fit at once replaces a running animation") {
        d.platform.advance(40ms);
        d.preferred = 500;
        // A fit at once stops the timer, so the earlier animation towards 800 cannot carry on.
        fit_window_height(d.desktop, false);
        d.platform.advance(300ms);
        CHECK(d.height() == 500);
    }
}

TEST_CASE("fitting without animation") {
    Desk d;
    SUBCASE("hidden: set at once") {
        d.preferred = 700;
        // The window is hidden, so the animated request is ignored and the height is set at once.
        fit_window_height(d.desktop, true);
        CHECK(d.height() == 700);
        CHECK_FALSE(d.desktop->height_timer.running());
    }
    SUBCASE("below one logical px: nothing") {
        d.desktop->window_visible = true;
        d.preferred = 400.6;  // rounds up to 401
        d.window->set_size({400, 400.5f});
        // The target of 401 and the current 400.5 differ by less than one logical pixel, so no
        // resize happens and no animation starts.
        fit_window_height(d.desktop, true);
        CHECK(d.height() == 400.5f);
        CHECK_FALSE(d.desktop->height_timer.running());
    }
    SUBCASE("the width stays, whatever the scale") {
        d.backend().native_scale(1.5f);
        d.window->set_size({450, 400});
        d.preferred = 300;
        fit_window_height(d.desktop, false);
        // The width stays 450 logical: 675 physical pixels divided by 1.5.
        CHECK(d.window->root().width() == doctest::Approx(450));
        // A preferred 300 is below the minimum, so 360 wins.
        CHECK(d.height() == 360);
    }
    SUBCASE("huge and infinite preferred heights") {
        d.preferred = std::numeric_limits<double>::infinity();
        fit_window_height(d.desktop, false);
        // An infinite preferred height ends at the minimum, not at an unbounded size.
        CHECK(d.height() == 360);
        d.preferred = 1e30;
        fit_window_height(d.desktop, false);
        // A finite huge height is applied rather than dropped.
        CHECK(d.height() > 1e6f);
    }
    SUBCASE("the window gone: nothing") {
        d.desktop->link.window = [] { return static_cast<toolkit::Window*>(nullptr); };
        fit_window_height(d.desktop, false);
        CHECK(d.height() == 400);
    }
}

TEST_CASE("scale watch") {
    Desk d;
    d.desktop->main_hwnd = NativeHandle{1};
    auto timer = start_scale_watch(d.desktop);
    d.platform.advance(700ms);
    // The first tick draws icons for scale 1 and sets the native icons once.
    CHECK(d.icon_images == std::vector<std::pair<int, int>>{{18, 40}});  // the first tick draws
    CHECK(d.native_icons == 1);
    d.backend().native_scale(1.005f);
    d.platform.advance(700ms);
    // A 0.5 % change reaches the window but does not redraw the icons.
    CHECK(d.window->scale_factor() == 1.005f);
    CHECK(d.icon_images == std::vector<std::pair<int, int>>{{18, 40}});
    d.backend().native_scale(1.5f);
    d.platform.advance(700ms);
    // At scale 1.5 the sizes become 18 * 1.5 = 27 and 40 * 1.5 = 60.
    CHECK(d.icon_images.back() == std::pair{27, 60});
    d.backend().native_scale(1.25f);
    d.platform.advance(700ms);
    // At scale 1.25, 22.5 becomes 23 and 40 becomes 50.
    CHECK(d.icon_images.back() == std::pair{23, 50});
    CHECK(d.native_icons == 3);
    // Once the watch is stopped, scale changes redraw nothing and no timer remains.
    timer->stop();
    d.backend().native_scale(2.0f);
    d.platform.advance(2s);
    CHECK(d.icon_images.size() == 3);
    CHECK_FALSE(d.timers_left());
}

TEST_CASE("remembering the geometry") {
    Desk d;
    WindowState saved;
    saved.x = 120;
    saved.y = -40;
    saved.w = 500;
    saved.h = 700;
    SUBCASE("hidden: nothing") {
        WindowState state = saved;
        remember_window_geometry(*d.desktop, state);
        // A hidden window stores nothing, not even the width.
        CHECK(state == saved);
    }
    SUBCASE("no position keeps x and y; width rounded; no height") {
        d.desktop->window_visible = true;
        d.backend().native_scale(1.25f);
        d.window->set_size({400.8f, 500});
        WindowState state = saved;
        remember_window_geometry(*d.desktop, state);
        CHECK(state.x == 120);
        CHECK(state.y == -40);
        // 400.8 logical at scale 1.25 is 501 pixels, stored back as 401.
        CHECK(state.w == 401);
        CHECK_FALSE(state.h);
    }
    SUBCASE("position stored") {
        d.desktop->window_visible = true;
        d.window->set_position({-1500, 30});
        WindowState state = saved;
        remember_window_geometry(*d.desktop, state);
        CHECK(state.x == -1500);
        CHECK(state.y == 30);
        // At scale 1 the width of 400 is stored unchanged.
        CHECK(state.w == 400);
    }
    SUBCASE("minimised: nothing") {
        d.desktop->window_visible = true;
        d.desktop->main_hwnd = NativeHandle{1};
        d.minimized = true;
        d.window->set_position({10, 10});
        WindowState state = saved;
        remember_window_geometry(*d.desktop, state);
        // Minimised: position and width are both left alone even though a position is available.
        CHECK(state == saved);
    }
}

TEST_CASE("showing the main window") {
    Desk d;
    show_main_window(d.desktop);
    CHECK(d.window->visible());
    CHECK(d.desktop->window_visible);
    CHECK(d.raised == 0);  // not styled yet
    // The handle appears from the next query on, so the scheduled styling succeeds.
    d.handle_from_query = 0;
    d.platform.advance(100ms);
    CHECK(d.styled == 1);

    d.window->hide();
    d.desktop->window_visible = false;
    show_main_window(d.desktop);
    CHECK(d.window->visible());
    // The second show already has the handle, so it raises the window at once.
    CHECK(d.raised == 1);
    d.platform.advance(100ms);
    CHECK(d.styled == 1);
    // The short styling form does not restyle, but it applies the theme again, which adds a second
    // dark flag.
    CHECK(d.dark_flags.size() == 2);
}
