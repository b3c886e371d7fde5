// Both pages in their scenarios, compared with golden images (also written to
// render-out/ in the build tree for looking at).
#include <doctest/doctest.h>

#include <filesystem>
#include <string>

#include "toolkit/render/tests/golden.hpp"
#include "ui/pages/harmony_page.hpp"
#include "ui/pages/tests/page_fixture.hpp"
#include "ui/pages/values_page.hpp"

using namespace ui;
using namespace page_test;

namespace {

void compare(const std::string& name, PageHost& f) {
    const auto& px = f.backend().pixels();
#ifdef _WIN32
    // Under Wine the file fonts may be missing or hinted apart; only look.
    std::filesystem::create_directories("render-out");
    px.write_png(std::filesystem::path("render-out") / (name + ".png"));
#else
    golden::check(name, px);
#endif
}

std::string variant(bool dark, float scale) {
    return std::string(dark ? "_dark" : "_light") + (scale == 1 ? "_1x" : "_2x");
}

void set_contrast(ValuesPage& p, Rgb c) {
    const double w = shadeloom::contrast_ratio(c, {255, 255, 255}), b = shadeloom::contrast_ratio(c, {0, 0, 0});
    p.contrast_white = ratio_text(w);
    p.contrast_black = ratio_text(b);
    p.contrast_white_level = wcag_level(w);
    p.contrast_black_level = wcag_level(b);
    p.current_color = to_color(c);
}

}  // namespace

TEST_CASE("values page golden images") {
    if (!have_fonts()) return;
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            for (bool empty : {false, true}) {
                PageHost f({368, 300}, scale);
                f.dark(dark);
                auto& page = f.host<ValuesPage>();
                page.format_rows = empty ? toolkit::make_model<FormatRow>() : format_rows(ORANGE, default_settings());
                set_contrast(page, ORANGE);
                page.copied_format = std::string("hex");
                f.fit(page);
                f.show();
                if (!empty) {
                    f.hover(*page.rows().at(1));  // "rgb"
                    f.platform.advance(200ms);
                }
                compare(std::string("values_") + (empty ? "empty" : "default") + variant(dark, scale), f);
            }
        }
    }
}

TEST_CASE("harmony page golden images") {
    if (!have_fonts()) return;
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            for (bool empty : {false, true}) {
                PageHost f({368, 300}, scale);
                f.dark(dark);
                auto& page = f.host<HarmonyPage>();
                page.harmony_rows = empty ? toolkit::make_model<HarmonyRow>() : harmony_rows(ORANGE);
                f.fit(page);
                f.show();
                if (!empty) f.hover(*page.groups().at(2)->chips().at(1));
                f.platform.advance(20ms);
                compare(std::string("harmony_") + (empty ? "empty" : "default") + variant(dark, scale), f);
            }
        }
    }
}

TEST_CASE("values page with all formats in a page shorter than its content; harmony of a grey") {
    if (!have_fonts()) return;
    {
        PageHost f({368, 260});
        auto& page = f.host<ValuesPage>();
        page.format_rows = format_rows(ORANGE, all_formats());
        set_contrast(page, ORANGE);
        f.show();
        CHECK(page.vertical_bar().needed());
        // To the end, where the custom value is cut; the pointer then leaves.
        f.backend().wheel(100, 100, 0, 1000);
        f.backend().pointer_leave();
        f.platform.advance(200ms);
        compare("values_all_light_1x", f);
    }
    {
        PageHost f({368, 300});
        auto& page = f.host<HarmonyPage>();
        page.harmony_rows = harmony_rows(GREY);
        f.fit(page);
        f.show();
        compare("harmony_grey_light_1x", f);
    }
}
