#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "toolkit/core/property.hpp"
#include "toolkit/core/reactive.hpp"
#include "toolkit/widgets/style.hpp"
#include "ui/globals.hpp"

using namespace ui;
using toolkit::widgets::ColorScheme;
using toolkit::widgets::Style;

TEST_CASE("translated texts are empty until the handler comes, then fill at once") {
    Globals g;
    int evaluations = 0;
    Property<std::string> title = [&] {
        ++evaluations;
        return g.tr("settings.title");
    };
    Property<std::string> back = [&] { return g.tr("settings.back"); };
    CHECK(title() == "");
    CHECK(back() == "");

    std::vector<std::pair<std::string, int>> calls;
    g.tr.translate = [&](std::string key, int revision) {
        calls.emplace_back(key, revision);
        return "<" + key + ">";
    };
    CHECK(title() == "<settings.title>");
    CHECK(back() == "<settings.back>");
    CHECK(g.tr.revision() == 0);
    CHECK(evaluations == 2);
    REQUIRE(calls.size() == 2);
    CHECK(calls[0] == std::pair<std::string, int>{"settings.title", 0});
}

TEST_CASE("each revision change re-evaluates every text once; an equal write none") {
    Globals g;
    g.tr.translate = [](std::string key, int) { return key; };
    int a_runs = 0, b_runs = 0;
    Property<std::string> a = [&] {
        ++a_runs;
        return g.tr("a");
    };
    Property<std::string> b = [&] {
        ++b_runs;
        return g.tr("b");
    };
    a();
    b();
    CHECK(a_runs == 1);
    CHECK(b_runs == 1);

    struct Step {
        int write;
        int runs_after;
    };
    for (auto [write, runs_after] : {Step{1, 2}, Step{1, 2}, Step{2, 3}, Step{2, 3}, Step{7, 4}}) {
        g.tr.revision = write;
        a();
        b();
        a();
        CHECK(a_runs == runs_after);
        CHECK(b_runs == runs_after);
    }
}

TEST_CASE("a handler that installs a handler while it runs is a fault") {
    struct Fault {
        std::string message;
    };
    auto previous = toolkit::set_fault_handler([](std::string_view m) { throw Fault{std::string(m)}; });
    Globals g;
    g.tr.translate = [&](std::string, int) {
        g.tr.translate = [](std::string, int) { return std::string("late"); };
        return std::string("x");
    };
    std::string message;
    try {
        (void)g.tr("any");
    } catch (const Fault& f) {
        message = f.message;
    }
    toolkit::set_fault_handler(previous);
    CHECK(message == "Callback Handler set while called");
}

TEST_CASE("set_dark recolours all fourteen tokens and the widgets' scheme in one step") {
    Globals g;
    Style& style = Style::current();
    style.color_scheme = ColorScheme::system;
    style.system_dark = true;

    struct Token {
        Property<Color> Theme::*member;
        std::uint32_t light, dark;
    };
    const Token tokens[] = {
        {&Theme::background, 0xF6F6F7FF, 0x111214FF}, {&Theme::surface, 0xFFFFFFFF, 0x18191CFF},
        {&Theme::card, 0xF0F1F3FF, 0x202125FF},       {&Theme::control, 0xE4E5E9FF, 0x2A2C31FF},
        {&Theme::border, 0xE6E7EAFF, 0x25272BFF},     {&Theme::text, 0x111214FF, 0xECECEFFF},
        {&Theme::muted, 0x6A6E77FF, 0x8A8E97FF},      {&Theme::faint, 0xA2A5ADFF, 0x5A5E66FF},
        {&Theme::hover, 0x00000014, 0xFFFFFF14},      {&Theme::subtle, 0x00000008, 0xFFFFFF0A},
        {&Theme::overlay, 0x0000000F, 0xFFFFFF12},    {&Theme::success, 0x15803DFF, 0x4ADE80FF},
        {&Theme::warning, 0xB45309FF, 0xFBBF24FF},    {&Theme::danger, 0xDC2626FF, 0xF87171FF},
    };
    auto check_all = [&](bool dark) {
        for (const Token& t : tokens) CHECK((g.theme.*t.member)() == Color::from_rgba(dark ? t.dark : t.light));
        for (auto c : {g.theme.accent(), g.theme.accent_hover(), g.theme.accent_pressed()})
            CHECK(c.a == 255);
        CHECK(g.theme.accent() == Color::from_rgb(0x6B5CF6));
        CHECK(g.theme.accent_hover() == Color::from_rgb(0x7A6CF8));
        CHECK(g.theme.accent_pressed() == Color::from_rgb(0x5B4DE0));
        CHECK(g.theme.mono_font() == "Consolas");
        CHECK(style.dark() == dark);
    };

    CHECK(g.theme.dark() == false);  // the theme starts light while the widgets follow the system
    CHECK(style.dark());
    set_dark(g, true);
    check_all(true);
    set_dark(g, false);  // light everywhere, although the system is dark
    check_all(false);
    CHECK(style.color_scheme() == ColorScheme::light);
    style.color_scheme = ColorScheme::system;
    style.system_dark = false;
}

TEST_CASE("one set of globals is current per window") {
    Globals first;
    CHECK(&globals() == &first);
    {
        Globals second;  // a second set does not take over
        CHECK(&globals() == &first);
    }
    CHECK(&globals() == &first);
}
