#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "main/tests/core_fixture.hpp"
#include "main/view.hpp"

using namespace core_test;

namespace {

std::uint32_t rgb_of(toolkit::Color c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

template <class Row>
std::vector<Row> rows_of(const toolkit::ModelPtr<Row>& model) {
    std::vector<Row> out;
    for (std::size_t i = 0; i < model->row_count(); ++i) out.push_back(*model->row_data(i));
    return out;
}

std::vector<std::string> ids_of(const std::vector<ui::FormatRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
}

// Started with `settings_text` as settings.toml in the executable folder.
void start_with(CoreFixture& f, const std::string& settings_text = "", const std::string& library_text = "") {
    if (!settings_text.empty()) write_text(f.exe.path / "settings.toml", settings_text);
    if (!library_text.empty()) write_text(f.exe.path / "library.toml", library_text);
    REQUIRE(f.start());
}

void show(CoreFixture& f, std::uint32_t rgb, bool keep_editors = false) {
    f.state().current_color = rgb_from_int(rgb);
    refresh_color_view(f.state(), f.window(), keep_editors);
}

}  // namespace

TEST_CASE("color view values") {
    struct Row {
        std::uint32_t color;
        const char* rgb;
        const char* name;
        std::uint32_t on;
        const char* white;
        int white_level;
        const char* black;
        int black_level;
        const char* hex_on;
        const char* hex_off;
    };
    const Row rows[] = {
        {0xFF6B35, "rgb(255, 107, 53)", "\xE2\x89\x88 Tomato", 0x121419, "2.84", 0, "7.41", 3, "#FF6B35", "ff6b35"},
        {0xF0F8FF, "rgb(240, 248, 255)", "Alice Blue", 0x121419, "1.07", 0, "19.58", 3, "#F0F8FF", "f0f8ff"},
        {0x808080, "rgb(128, 128, 128)", "Gray", 0xFFFFFF, "3.95", 1, "5.32", 2, "#808080", "808080"},
        {0x7F7F7F, "rgb(127, 127, 127)", "\xE2\x89\x88 Gray", 0xFFFFFF, "4.00", 1, "5.24", 2, "#7F7F7F", "7f7f7f"},
        {0xFFFFFF, "rgb(255, 255, 255)", "White", 0x121419, "1.00", 0, "21.00", 3, "#FFFFFF", "ffffff"},
        {0x000000, "rgb(0, 0, 0)", "Black", 0xFFFFFF, "21.00", 3, "1.00", 0, "#000000", "000000"},
        // Either side of the 0.82 boundary of the text-colour rule.
        {0xE34080, "rgb(227, 64, 128)", "", 0xFFFFFF, "3.95", 1, "5.31", 2, "#E34080", "e34080"},
        {0xE44080, "rgb(228, 64, 128)", "", 0x121419, "3.93", 1, "5.34", 2, "#E44080", "e44080"},
    };
    CoreFixture f;
    start_with(f);
    AppState& s = f.state();
    ui::MainWindow& w = f.window();
    for (const Row& row : rows) {
        CAPTURE(row.color);
        s.settings.format.hex_upper = s.settings.format.hex_hash = true;
        show(f, row.color);
        CHECK(w.rgb_text() == row.rgb);
        if (*row.name) CHECK(w.color_name() == row.name);
        CHECK(rgb_of(w.on_color()) == row.on);
        CHECK(w.on_color().a == 255);
        CHECK(rgb_of(w.current_color()) == row.color);
        CHECK(w.current_color().a == 255);
        CHECK(w.contrast_white() == row.white);
        CHECK(w.contrast_white_level() == row.white_level);
        CHECK(w.contrast_black() == row.black);
        CHECK(w.contrast_black_level() == row.black_level);
        CHECK(w.hex_text() == row.hex_on);
        s.settings.format.hex_upper = s.settings.format.hex_hash = false;
        show(f, row.color);
        CHECK(w.hex_text() == row.hex_off);
    }
}

TEST_CASE("pure helpers") {
    SUBCASE("wcag levels from the unrounded ratio") {
        CHECK(wcag_level(2.999) == 0);
        CHECK(wcag_level(3) == 1);
        CHECK(wcag_level(4.4951) == 1);
        CHECK(contrast_text(4.4951) == "4.50");
        CHECK(wcag_level(4.5) == 2);
        CHECK(wcag_level(6.99) == 2);
        CHECK(wcag_level(7) == 3);
    }
    SUBCASE("grey colours never get a chromatic name") {
        for (std::uint32_t v : {0x101010u, 0x404040u, 0x5A5A5Au, 0xB0B0B0u, 0xE0E0E0u, 0xF8F8F8u}) {
            CAPTURE(v);
            const std::string name = nearest_color_name(rgb_from_int(v));
            CHECK(name.rfind("\xE2\x89\x88 ", 0) == 0);
            const std::string word = name.substr(4);
            CHECK((word == "Black" || word == "Charcoal" || word == "Dim Gray" || word == "Gray" || word == "Silver" ||
                   word == "Light Gray" || word == "White Smoke" || word == "White"));
        }
    }
    SUBCASE("format labels") {
        const LanguageSet set = load_languages({});
        LanguageSet ko = set;
        choose_language(ko, "ko", std::nullopt);
        const std::pair<const char*, const char*> fixed[] = {
            {"hex", "HEX"},   {"rgb", "RGB"},     {"hsl", "HSL"},   {"hsv", "HSV"},   {"hwb", "HWB"},
            {"cmyk", "CMYK"}, {"lab", "LAB"},     {"oklch", "OKLCH"}, {"hex0x", "0x"}, {"delphi", "Delphi"},
            {"Hex", "Hex"},   {"", ""},
        };
        for (const auto& [id, label] : fixed) {
            CHECK(format_label(set, id) == label);
            CHECK(format_label(ko, id) == label);
        }
        CHECK(format_label(set, "int") == "Decimal");
        CHECK(format_label(set, "float") == "Float");
        CHECK(format_label(set, "custom") == "Custom");
        CHECK(format_label(ko, "int") == "10진수");
        CHECK(format_label(ko, "float") == "부동소수점");
        CHECK(format_label(ko, "custom") == "사용자 지정");
    }
}

TEST_CASE("color view structure") {
    SUBCASE("value rows in canonical order, each id once") {
        CoreFixture f;
        start_with(f);
        AppState& s = f.state();
        const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
            {{"oklch", "hex"}, {"hex", "oklch"}},
            {{"hex", "rgb", "hex"}, {"hex", "rgb"}},
            {{}, {}},
        };
        for (const auto& [visible, expected] : cases) {
            s.settings.format.visible = visible;
            show(f, 0xFF6B35);
            CHECK(ids_of(rows_of(f.window().format_rows())) == expected);
        }
        s.settings.format.visible = {"hex", "int"};
        show(f, 0xFF6B35);
        const auto rows = rows_of(f.window().format_rows());
        REQUIRE(rows.size() == 2);
        CHECK(rows[0].label == "HEX");
        CHECK(rows[0].value == "#FF6B35");
        CHECK(rows[1].label == "Decimal");
        CHECK(rows[1].value == "16739125");
    }
    SUBCASE("shades: nine, the colour in the middle, lighter to the left, darker to the right") {
        CoreFixture f;
        start_with(f);
        for (std::uint32_t v : {0xFF6B35u, 0x808080u, 0x000000u, 0x2040C0u}) {
            CAPTURE(v);
            show(f, v);
            const auto items = rows_of(f.window().shade_items());
            REQUIRE(items.size() == 9);
            CHECK(rgb_of(items[4].swatch) == v);
            CHECK(items[4].label == hex_string(rgb_from_int(v), true, true));
            for (std::size_t i = 0; i + 1 < items.size(); ++i) {
                const double here = rgb_to_oklab(rgb_from_int(rgb_of(items[i].swatch))).l;
                const double next = rgb_to_oklab(rgb_from_int(rgb_of(items[i + 1].swatch))).l;
                if (v == 0 && i >= 4) CHECK(here == doctest::Approx(next));
                else CHECK(here > next);
            }
            for (const auto& item : items) CHECK(item.label_color == toolkit::Color::from_rgb(rgb_to_int(text_color_on(rgb_from_int(rgb_of(item.swatch))))));
        }
    }
    SUBCASE("harmonies: sizes, titles in Korean, the colour itself at offset 0") {
        CoreFixture f;
        start_with(f, "language = \"ko\"\n");
        show(f, 0xFF6B35);
        const auto rows = rows_of(f.window().harmony_rows());
        REQUIRE(rows.size() == 5);
        const std::vector<std::string> titles = {"보색", "유사색", "3색 배색", "분할 보색", "4색 배색"};
        const std::size_t sizes[] = {2, 3, 3, 3, 4};
        const std::size_t self[] = {0, 1, 0, 0, 0};
        for (std::size_t i = 0; i < 5; ++i) {
            CHECK(rows[i].title == titles[i]);
            const auto colors = rows_of(rows[i].colors);
            REQUIRE(colors.size() == sizes[i]);
            CHECK(rgb_of(colors[self[i]].swatch) == 0xFF6B35);
            for (std::size_t j = 0; j < colors.size(); ++j)
                if (j != self[i]) CHECK(rgb_of(colors[j].swatch) != 0xFF6B35);
        }
        CHECK(rgb_of(rows_of(rows[0].colors)[1].swatch) ==
              rgb_to_int(rotate_hue_oklch(rgb_from_int(0xFF6B35), 180)));
    }
    SUBCASE("harmonies of #FF6B35: each offset in its place") {
        // Worked out apart from this code, by OKLCH rotation with chroma bisection.
        const std::string expected[] = {
            "#FF6B35 #00B2D6",
            "#FE6186 #FF6B35 #DC8B00",
            "#FF6B35 #00BD7A #8D92FF",
            "#FF6B35 #00B8B0 #40A5FF",
            "#FF6B35 #7AB500 #00B2D6 #C378F9",
        };
        CoreFixture f;
        start_with(f);
        show(f, 0xFF6B35);
        const auto rows = rows_of(f.window().harmony_rows());
        REQUIRE(rows.size() == 5);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            CAPTURE(i);
            std::string labels, swatches;
            for (const auto& item : rows_of(rows[i].colors)) {
                labels += (labels.empty() ? "" : " ") + item.label;
                swatches += (swatches.empty() ? "" : " ") + hex_string(rgb_from_int(rgb_of(item.swatch)), true, true);
            }
            CHECK(labels == expected[i]);
            CHECK(swatches == expected[i]);
        }
    }
    SUBCASE("a grey colour: every harmony colour is the colour") {
        CoreFixture f;
        start_with(f);
        show(f, 0x7F7F7F);
        for (const auto& row : rows_of(f.window().harmony_rows()))
            for (const auto& c : rows_of(row.colors)) CHECK(rgb_of(c.swatch) == 0x7F7F7F);
    }
    SUBCASE("every list gets a new model; the old ones keep their rows") {
        CoreFixture f;
        start_with(f, "", "history = [\"#112233\"]\nfavorites = [\"#445566\"]\n");
        ui::MainWindow& w = f.window();
        const auto rows = w.format_rows();
        const auto shades = w.shade_items();
        const auto harmonies = w.harmony_rows();
        const auto history = w.history_items();
        const auto favorites = w.favorite_items();
        const auto options = w.format_options();
        const auto rows_before = rows_of(rows);
        const auto shades_before = rows_of(shades);
        const auto harmonies_before = rows_of(harmonies);
        const auto options_before = rows_of(options);
        const auto history_before = rows_of(history);
        show(f, 0x00AAFF);
        refresh_library_lists(f.state(), w);
        refresh_format_list(f.state(), w);
        CHECK(w.format_rows() != rows);
        CHECK(w.shade_items() != shades);
        CHECK(w.harmony_rows() != harmonies);
        CHECK(w.history_items() != history);
        CHECK(w.favorite_items() != favorites);
        CHECK(w.format_options() != options);
        CHECK(rows_of(rows) == rows_before);
        CHECK(rows_of(shades) == shades_before);
        CHECK(rows_of(harmonies) == harmonies_before);
        CHECK(rows_of(options) == options_before);
        CHECK(rows_of(history) == history_before);
        CHECK(rows_of(w.format_rows()) != rows_before);
    }
}

TEST_CASE("keeping the editors") {
    CoreFixture f;
    start_with(f);
    ui::MainWindow& w = f.window();
    for (const bool keep : {false, true}) {
        CAPTURE(keep);
        w.hex_editing.set(true);
        w.hex_input.set("#12");
        show(f, keep ? 0x00AAFF : 0x123456, keep);
        CHECK_FALSE(w.hex_editing());
        CHECK(w.hex_text() == (keep ? "#00AAFF" : "#123456"));
        CHECK(w.hex_input() == (keep ? "#12" : "#123456"));
    }
}

TEST_CASE("library lists and the format list") {
    SUBCASE("unparsable entries left out but kept; labels follow the hex options; exact favourite text") {
        CoreFixture f;
        start_with(f, "", "history = [\"#112233\", \"not a colour\", \"#AABBCC\"]\nfavorites = [\"#ff6b35\"]\n");
        AppState& s = f.state();
        ui::MainWindow& w = f.window();
        CHECK(s.history.size() == 3);
        const std::tuple<bool, bool, const char*> options[] = {
            {true, true, "#AABBCC"}, {true, false, "AABBCC"}, {false, true, "#aabbcc"}, {false, false, "aabbcc"}};
        for (const auto& [upper, hash, label] : options) {
            s.settings.format.hex_upper = upper;
            s.settings.format.hex_hash = hash;
            refresh_library_lists(s, w);
            const auto items = rows_of(w.history_items());
            REQUIRE(items.size() == 2);
            CHECK(items[1].label == label);
            CHECK(rgb_of(items[1].swatch) == 0xAABBCC);
        }
        CHECK(s.history.size() == 3);
        CHECK(s.history[1] == "not a colour");
        s.current_color = rgb_from_int(0xFF6B35);
        refresh_library_lists(s, w);
        CHECK(rows_of(w.favorite_items()).size() == 1);
        CHECK_FALSE(w.is_favorite());
        s.favorites = {"#FF6B35"};
        refresh_library_lists(s, w);
        CHECK(w.is_favorite());
    }
    SUBCASE("thirteen options with captions and flags") {
        CoreFixture f;
        start_with(f);
        AppState& s = f.state();
        ui::MainWindow& w = f.window();
        auto options = rows_of(w.format_options());
        REQUIRE(options.size() == 13);
        for (std::size_t i = 0; i < 13; ++i) CHECK(options[i].id == FORMAT_ORDER[i]);
        CHECK(options[0].caption == "HEX   #FF6B35");
        CHECK(options[1].caption == "RGB   rgb(255, 107, 53)");
        for (const auto& o : options)
            CHECK(o.is_visible == (std::find(s.settings.format.visible.begin(), s.settings.format.visible.end(), o.id) !=
                                   s.settings.format.visible.end()));
        s.settings.format.visible = {"cmyk"};
        refresh_format_list(s, w);
        options = rows_of(w.format_options());
        for (const auto& o : options) CHECK(o.is_visible == (o.id == "cmyk"));
    }
}
