#pragma once
// A stand-in for the application core's reactions to the header, the pick
// button, the tab bar and the toast: synchronous and in the core's order, on
// the window's virtual time. Every callback is logged with the state it saw.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <doctest/doctest.h>

#include "color/color.hpp"
#include "toolkit/elements/element.hpp"
#include "toolkit/core/timer.hpp"
#include "ui/main_window.hpp"

namespace content_standin {

// English texts of the keys these tests show.
inline std::string english(const std::string& key) {
    static const std::map<std::string, std::string> texts = {
        {"app.pick", "Pick color"},
        {"app.tab_values", "Values"},
        {"app.tab_harmony", "Harmony"},
        {"app.tab_library", "Library"},
    };
    auto it = texts.find(key);
    return it == texts.end() ? key : it->second;
}

// The first element of type T below `root`, with the instances of dynamic places.
template <class T>
T* find_element(toolkit::Element& root) {
    std::vector<toolkit::Element*> todo{&root};
    while (!todo.empty()) {
        toolkit::Element* e = todo.back();
        todo.pop_back();
        if (auto* found = dynamic_cast<T*>(e)) return found;
        for (toolkit::Element* c : e->expanded_children()) todo.push_back(c);
    }
    return nullptr;
}

template <class T>
T& find(toolkit::Element& root) {
    T* found = find_element<T>(root);
    REQUIRE(found);
    return *found;
}

inline toolkit::Color to_color(shadeloom::Rgb c) { return toolkit::Color{c.r, c.g, c.b, 255}; }

// Nine cells: four tints, the colour, four shades (plain mixes are enough here).
inline toolkit::ModelPtr<ui::ColorItem> shades_of(shadeloom::Rgb c) {
    std::vector<ui::ColorItem> rows;
    for (int i = 0; i < 9; ++i) {
        const double t = (4 - i) / 5.0;  // > 0 towards white, < 0 towards black
        auto mix = [t](std::uint8_t v) {
            return std::uint8_t(t >= 0 ? v + (255 - v) * t : v * (1 + t));
        };
        const shadeloom::Rgb s{mix(c.r), mix(c.g), mix(c.b)};
        const bool light = 0.299 * s.r + 0.587 * s.g + 0.114 * s.b > 150;
        rows.push_back({shadeloom::hex_string(s, false, false), to_color(s),
                        light ? toolkit::Color::from_rgb(0x121419) : toolkit::Color::white()});
    }
    return toolkit::make_model(rows);
}

struct StandIn {
    ui::MainWindow& w;
    std::vector<std::string> log;
    toolkit::Timer toast_timer, copied_timer;

    explicit StandIn(ui::MainWindow& win) : w(win) {
        w.color_entered = [this](std::string text) {
            note("color_entered " + text);
            apply_text(text, true);
        };
        w.set_color = [this](std::string text) {
            note("set_color " + text);
            apply_text(text, false);
        };
        w.copy_format = [this](std::string id) {
            note("copy_format " + id);
            w.copied_format = id;
            copied_timer.start(toolkit::Timer::Mode::single_shot, std::chrono::milliseconds(1300),
                               [this] { w.copied_format = std::string(); });
            toast(std::string("Copied ").append(w.hex_text()));
        };
        w.toggle_favorite = [this] {
            note("toggle_favorite");
            w.is_favorite = !w.is_favorite();
            toast(w.is_favorite() ? "Added to favorites" : "Removed from favorites");
        };
        w.pick = [this] { note("pick"); };
        w.tab_changed = [this](int i) { note("tab_changed " + std::to_string(i)); };
        refresh({0xFF, 0x6B, 0x35});
    }

    // Logs with the snapshot a handler of the core sees.
    void note(const std::string& what) {
        log.push_back(what + (w.hex_editing() ? " [editing]" : "") + " tab=" + std::to_string(w.current_tab()));
    }

    void toast(const std::string& text) {
        w.toast_text = text;
        w.toast_visible = true;
        toast_timer.start(toolkit::Timer::Mode::single_shot, std::chrono::milliseconds(1700),
                          [this] { w.toast_visible = false; });
    }

    void apply_text(const std::string& text, bool warn) {
        if (auto c = shadeloom::parse_color(text))
            refresh(*c);
        else if (warn)
            toast("Unrecognized color");
    }

    // A colour view refresh: ends any edit and writes every view property anew.
    void refresh(shadeloom::Rgb c) {
        w.hex_editing = false;
        const std::string hex = shadeloom::hex_string(c, true, true);
        w.current_color = to_color(c);
        const bool light = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b > 150;
        w.on_color = light ? toolkit::Color::from_rgb(0x121419) : toolkit::Color::white();
        w.hex_text = hex;
        w.hex_input = hex;
        w.rgb_text = "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
        w.color_name = std::string("Colour ").append(shadeloom::hex_string(c, false, false));
        w.shade_items = shades_of(c);
    }
};

}  // namespace content_standin
