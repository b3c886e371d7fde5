#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "icons.hpp"
#include "toolkit/render/canvas.hpp"
#include "toolkit/render/path.hpp"

using namespace toolkit;

namespace {

// The path as text: verbs with their end points (control points left out), rounded to 1/100.
std::string outline(const Path& p) {
    std::string s;
    std::size_t pi = 0;
    auto pt = [&](Point q) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%g,%g", std::round(q.x * 100) / 100, std::round(q.y * 100) / 100);
        return std::string(buf);
    };
    for (Path::Verb v : p.verbs()) {
        if (!s.empty()) s += ' ';
        switch (v) {
        case Path::Verb::move:
            s += 'M';
            s += pt(p.points()[pi++]);
            break;
        case Path::Verb::line:
            s += 'L';
            s += pt(p.points()[pi++]);
            break;
        case Path::Verb::cubic:
            s += 'C';
            s += pt(p.points()[pi + 2]);
            pi += 3;
            break;
        case Path::Verb::close:
            s += "Z";
            break;
        }
    }
    return s;
}

}  // namespace

TEST_CASE("SVG path data: commands, relative forms, repetition and compact numbers") {
    struct Case {
        const char* data;
        const char* expect;
    } cases[] = {
        {"M19 12H5 M12 19l-7-7 7-7", "M19,12 L5,12 M12,19 L5,12 L12,5"},
        {"M1 2 3 4 5 6", "M1,2 L3,4 L5,6"},                     // implicit lineto after moveto
        {"m1 2 3 4", "M1,2 L4,6"},                              // relative too
        {"M0 0h10v10h-10z", "M0,0 L10,0 L10,10 L0,10 Z"},
        {"M0 0V5H3", "M0,0 L0,5 L3,5"},
        {"M1.1.9l-.9.1", "M1.1,0.9 L0.2,1"},                    // "1.1.9" is two numbers
        {"M0-1L2-3", "M0,-1 L2,-3"},                            // a sign starts a number
        {"M1e1,2E-1l+1,1", "M10,0.2 L11,1.2"},
        {"M0,0 C1,1 2,1 3,0 S5,-1 6,0", "M0,0 C3,0 C6,0"},
        {"M0 0q1 1 2 0t2 0", "M0,0 C2,0 C4,0"},
        {"M0 0L5 0ZL0 5", "M0,0 L5,0 Z M0,0 L0,5"},             // after z a new sub-path starts at its start
        {"M10 10l1 1z m2 2l1 1", "M10,10 L11,11 Z M12,12 L13,13"},  // relative move after z is from the start
        {"M0 0A5 5 0 0 1 10 0", "M0,0 C5,-5 C10,0"},            // a half circle as two quarters
        {"M0 0a5 5 0 1010 0", "M0,0 C5,5 C10,0"},  // flags without separators; the other sweep
        {"M0 0A0 5 0 0 1 10 0", "M0,0 L10,0"},                  // a zero radius is a line
        {"M0 0A1 1 0 0 1 10 0", "M0,0 C5,-5 C10,0"},            // radii too small grow to fit
        {"M0 0A1e39 5 0 0 1 10 0", "M0,0 L10,0"},               // radii beyond float leave no centre
    };
    for (const Case& c : cases) {
        INFO(std::string(c.data));
        SvgPathParse r = parse_svg_path(c.data);
        CHECK_FALSE(r.error);
        CHECK(outline(r.path) == c.expect);
    }
}

TEST_CASE("SVG path data errors keep what came before") {
    struct Case {
        const char* data;
        std::size_t error;
        const char* expect;
    } cases[] = {
        {"L1 1", 0, ""},                  // must start with a moveto
        {"M1 1 L2", 7, "M1,1"},           // missing coordinate (found at the end)
        {"M1 1 X3 3", 5, "M1,1"},         // unknown command
        {"M1 1z 5", 6, "M1,1 Z"},         // numbers after closepath
        {"M0 0 A5 5 0 2 1 10 0", 12, "M0,0"},  // a flag must be 0 or 1
    };
    for (const Case& c : cases) {
        INFO(std::string(c.data));
        SvgPathParse r = parse_svg_path(c.data);
        REQUIRE(r.error);
        CHECK(*r.error == c.error);
        CHECK(outline(r.path) == c.expect);
    }
    CHECK_FALSE(parse_svg_path("").error);
    CHECK(parse_svg_path("").path.empty());
}

TEST_CASE("every icon parses") {
    for (auto d : icons::ALL) {
        INFO(d);
        SvgPathParse r = parse_svg_path(d);
        CHECK_FALSE(r.error);
        Rect b = r.path.control_bounds();
        CHECK(b.x >= 0);
        CHECK(b.right() <= 24);
    }
}

TEST_CASE("stroke width stays in logical pixels whatever the view-box scale") {
    // A horizontal line through the middle of a 24-unit box drawn at 14 and 28 px.
    Path line = parse_svg_path("M5 12h14").path;
    for (float size : {14.0f, 28.0f}) {
        PixelBuffer frame(40, 40);
        Canvas c(frame, 1);
        c.stroke_path(line, PathTransform::fit({0, 0, 24, 24}, {0, 0, size, size}), 2, Color::black());
        // Coverage summed down the middle column is the stroke's width.
        float ink = 0;
        for (int y = 0; y < 40; ++y) ink += frame.pixel(int(size / 2), y).a / 255.0f;
        INFO(size);
        CHECK(ink == doctest::Approx(2).epsilon(0.02));
    }
}

TEST_CASE("strokes that leave the buffer stay inside it") {
    // Dots and lines crossing the edges: each row's edge cells must stay within the row
    // (ASan sees a write past them). `x`, `y`: a pixel the stroke covers.
    struct Case {
        const char* data;
        float width;
        int x, y;
    };
    for (const Case& k : {Case{"M2 2", 15.9375f, 6, 6}, Case{"M2 1", 15.4375f, 6, 5}, Case{"M-3 30L27 -6", 9, 16, 16}}) {
        CAPTURE(k.data);
        PixelBuffer frame(48, 48);
        {
            Canvas c(frame, 1);
            c.stroke_path(parse_svg_path(k.data).path, PathTransform::fit({0, 0, 24, 24}, {4, 4, 24, 24}), k.width,
                          Color::black());
        }
        CHECK(frame.pixel(k.x, k.y).a == 255);
    }
}

TEST_CASE("fills use the non-zero rule") {
    // Two squares wound the same way (overlap stays filled) and a square with a reversed inner one
    // (a hole).
    Path same = parse_svg_path("M0 0h10v10h-10z M5 5h10v10h-10z").path;
    Path hole = parse_svg_path("M0 0h20v20h-20z M5 5v10h10v-10z").path;
    PixelBuffer frame(40, 20);
    Canvas c(frame, 1);
    c.fill_path(same, {}, Color::black());
    c.fill_path(hole, {1, 1, 20, 0}, Color::black());
    CHECK(frame.pixel(7, 7).a == 255);
    CHECK(frame.pixel(30, 10).a == 0);
    CHECK(frame.pixel(22, 2).a == 255);
}
