// The Library page rendered in both themes at 100 % and 200 %, compared with
// golden images (every frame is also written to render-out/ in the build tree).
#include <doctest/doctest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "i18n/i18n.hpp"
#include "toolkit/render/tests/golden.hpp"
#include "ui/pages/export_panel.hpp"
#include "ui/pages/tests/library_fixture.hpp"

using namespace ui;
using namespace std::chrono_literals;
using library_test::Stand;

namespace {

bool have_fonts() {
    for (const char* f : {test_fonts::DEJAVU, test_fonts::WQY, library_test::CONDENSED, library_test::CONDENSED_BOLD})
        if (!std::filesystem::exists(f)) return false;
    return true;
}

std::string suffix(bool dark, float scale) {
    return std::string(dark ? "_dark" : "_light") + (scale == 1 ? "_1x" : "_2x");
}

// Renders `f`'s window after the setup and checks it against golden `name`.
void render(Stand& f, const std::string& name) {
    f.show();
    f.platform.advance(200ms);
    f.window.damage_all();
    f.platform.advance(20ms);
    golden::check(name, f.backend().pixels());
}

// A window as high as the page prefers at its width.
void fit(Stand& f) {
    f.window.update();
    const float pref = f.page->layout_info(toolkit::Orientation::vertical).preferred;
    f.window.set_size({f.window.root().width(), pref + 32});
}

}  // namespace

TEST_CASE("library goldens: full with a hovered cell, and empty, in both themes at scale 1 and 2") {
    REQUIRE_MESSAGE(have_fonts(), "the test fonts are missing: run scripts/setup");
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            {
                Stand f(368, 400, true, scale);
                set_dark(f.globals, dark);
                f.full();
                fit(f);
                f.show();
                f.move_to(f.hcell(13));
                render(f, "library_full" + suffix(dark, scale));
            }
            {
                Stand f(368, 400, true, scale);
                set_dark(f.globals, dark);
                f.empty();
                fit(f);
                render(f, "library_empty" + suffix(dark, scale));
            }
        }
    }
}

TEST_CASE("library goldens: a hovered chip, history only, a long page under its bar, Japanese") {
    REQUIRE_MESSAGE(have_fonts(), "the test fonts are missing: run scripts/setup");
    for (bool dark : {false, true}) {
        Stand f(368, 400, true);
        set_dark(f.globals, dark);
        f.full();
        fit(f);
        f.show();
        f.move_to(f.page->export_panel()->chip(2));
        render(f, std::string("library_chip_hover") + (dark ? "_dark" : "_light"));
    }
    {
        Stand f(368, 400, true);
        f.history_only();
        fit(f);
        render(f, "library_history_only");
    }
    {
        Stand f(368, 300, true);
        f.long_lists();
        render(f, "library_long");
    }
    {
        Stand f(368, 400, true);
        auto languages = std::make_shared<shadeloom::LanguageSet>(shadeloom::load_languages({}));
        shadeloom::choose_language(*languages, "ja");
        f.other = [languages](const std::string& key) { return shadeloom::tr(languages, key); };
        f.language = "ja";
        f.globals.tr.revision = 1;
        f.empty();
        fit(f);
        render(f, "library_empty_ja");
    }
}

TEST_CASE("library goldens: the hover frame on a white, a black and a grey cell in both themes, at scale 4") {
    REQUIRE_MESSAGE(have_fonts(), "the test fonts are missing: run scripts/setup");
    for (bool dark : {false, true}) {
        for (std::size_t i : {0u, 1u, 2u}) {  // white, black, mid grey
            Stand f(368, 120, true, 4);
            set_dark(f.globals, dark);
            f.set({"#FFFFFF", "#000000", "#808080"}, {});
            f.show();
            f.move_to(f.hcell(i));
            f.platform.advance(20ms);
            // The hovered cell and its unhovered neighbour, 4 px around, at scale 4.
            const toolkit::Point at = f.hcell(0).window_position();
            const int x0 = int((at.x - 4) * 4), y0 = int((at.y - 4) * 4);
            const int w = int((f.hcell(0).width() * 3 + 20) * 4), h = int((f.hcell(0).height() + 8) * 4);
            toolkit::PixelBuffer crop(w, h);
            const auto& px = f.backend().pixels();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) crop.row(y)[x] = px.row(y0 + y)[x0 + x];
            const char* names[] = {"white", "black", "grey"};
            golden::check(std::string("library_hover_") + names[i] + (dark ? "_dark" : "_light"), crop);
        }
    }
}
