// Both pages in their scenarios, compared with golden images (also written to
// render-out/ in the build tree for looking at).
#include <doctest/doctest.h>

#include <filesystem>
#include <string>

#include "toolkit/render/tests/golden.hpp"
#include "ui/pages/harmony_page.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "ui/pages/values_page.hpp"
#include "ui/tests/harness/page_mode.hpp"

using namespace ui;
using namespace std::chrono_literals;
using harness::Page;
using harness::PageMode;

namespace {

bool have_fonts() { return std::filesystem::exists(test_fonts::DEJAVU); }

void compare(const std::string& name, PageMode& f) { golden::check(name, f.backend().pixels()); }

std::string variant(bool dark, float scale) {
    return std::string(dark ? "_dark" : "_light") + (scale == 1 ? "_1x" : "_2x");
}

}  // namespace

TEST_CASE("values page golden images") {
    REQUIRE_MESSAGE(have_fonts(), "the test fonts are missing: run scripts/setup");
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            for (bool empty : {false, true}) {
                PageMode f({.page = Page::values, .scenario = empty ? "empty" : "default", .dark = dark,
                            .size = {368, 0}, .scale = scale, .show = false});
                f.window().copied_format = std::string("hex");
                f.show();
                if (!empty) {
                    f.move_to(*f.page_as<ValuesPage>().rows().at(1));  // "rgb"
                    f.advance(200ms);
                }
                compare(std::string("values_") + (empty ? "empty" : "default") + variant(dark, scale), f);
            }
        }
    }
}

TEST_CASE("harmony page golden images") {
    REQUIRE_MESSAGE(have_fonts(), "the test fonts are missing: run scripts/setup");
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            for (bool empty : {false, true}) {
                PageMode f({.page = Page::harmony, .scenario = empty ? "empty" : "default", .dark = dark,
                            .size = {368, 0}, .scale = scale});
                if (!empty) f.move_to(*f.page_as<HarmonyPage>().groups().at(2)->chips().at(1));
                f.advance(20ms);
                compare(std::string("harmony_") + (empty ? "empty" : "default") + variant(dark, scale), f);
            }
        }
    }
}

TEST_CASE("values page with all formats in a page shorter than its content; harmony of a grey") {
    REQUIRE_MESSAGE(have_fonts(), "the test fonts are missing: run scripts/setup");
    {
        PageMode f({.page = Page::values, .scenario = "all", .size = {368, 260}});
        CHECK(f.page_as<ValuesPage>().vertical_bar().needed());
        // To the end, where the custom value is cut; the pointer then leaves.
        f.backend().wheel(100, 100, 0, 1000);
        f.backend().pointer_leave();
        f.advance(200ms);
        compare("values_all_light_1x", f);
    }
    {
        PageMode f({.page = Page::harmony, .scenario = "grey", .size = {368, 0}});
        compare("harmony_grey_light_1x", f);
    }
}
