#include "main/view.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>

#include "ui/tr.hpp"

namespace shadeloom {

namespace {

constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb NEAR_BLACK{0x11, 0x11, 0x11};
constexpr Rgb DARK_TEXT{0x12, 0x14, 0x19};
constexpr double WHITE_TEXT_FACTOR = 0.82;

constexpr std::array<double, 4> TINT_FRACTIONS = {0.85, 0.65, 0.45, 0.25};   // lightest first
constexpr std::array<double, 4> SHADE_FRACTIONS = {0.2, 0.38, 0.54, 0.68};   // darkest last

struct HarmonyKind {
    std::string_view id;
    std::span<const double> offsets;  // 0: the colour itself
};
constexpr std::array<double, 2> COMPLEMENTARY = {0, 180};
constexpr std::array<double, 3> ANALOGOUS = {-30, 0, 30};
constexpr std::array<double, 3> TRIADIC = {0, 120, 240};
constexpr std::array<double, 3> SPLIT = {0, 150, 210};
constexpr std::array<double, 4> TETRADIC = {0, 90, 180, 270};
constexpr std::array<HarmonyKind, 5> HARMONY_KINDS = {{
    {"complementary", COMPLEMENTARY},
    {"analogous", ANALOGOUS},
    {"triadic", TRIADIC},
    {"split", SPLIT},
    {"tetradic", TETRADIC},
}};

constexpr double GREY_CHROMA = 0.03;
struct GreyStep {
    double below;  // OKLab lightness
    std::string_view word;
};
constexpr std::array<GreyStep, 7> GREY_LADDER = {{
    {0.2, "Black"},
    {0.4, "Charcoal"},
    {0.55, "Dim Gray"},
    {0.7, "Gray"},
    {0.82, "Silver"},
    {0.93, "Light Gray"},
    {0.985, "White Smoke"},
}};
constexpr std::string_view GREY_TOP = "White";
constexpr std::string_view APPROX = "\xE2\x89\x88 ";

double chroma(const Oklab& lab) { return std::sqrt(lab.a * lab.a + lab.b * lab.b); }

// The table in OKLab, computed once: a constant table gives the same result every time.
const std::array<Oklab, NAMED_COLORS.size()>& named_oklab() {
    static const auto table = [] {
        std::array<Oklab, NAMED_COLORS.size()> out{};
        for (std::size_t i = 0; i < NAMED_COLORS.size(); ++i) out[i] = rgb_to_oklab(rgb_from_int(NAMED_COLORS[i].value));
        return out;
    }();
    return table;
}

toolkit::Color to_color(Rgb c) { return toolkit::Color::from_rgb(rgb_to_int(c)); }

std::string canonical_text(Rgb c) { return hex_string(c, true, true); }

bool is_favorite(const AppState& state) {
    const std::string text = canonical_text(state.current_color);
    return std::find(state.favorites.begin(), state.favorites.end(), text) != state.favorites.end();
}

const LanguageSet& languages_of(const AppState& state) {
    static const LanguageSet empty;
    return state.i18n ? *state.i18n : empty;
}

// Label, three spaces, the current colour in that format.
std::string format_caption(const AppState& state, const LanguageSet& languages, std::string_view id) {
    return format_label(languages, id) + "   " + format_color(state.current_color, id, state.settings.format);
}

}  // namespace

std::string nearest_color_name(Rgb c) {
    const std::uint32_t value = rgb_to_int(c);
    for (const NamedColor& named : NAMED_COLORS)
        if (named.value == value) return std::string(named.name);
    const Oklab lab = rgb_to_oklab(c);
    std::string_view word = GREY_TOP;
    if (chroma(lab) < GREY_CHROMA) {
        for (const GreyStep& step : GREY_LADDER) {
            if (lab.l < step.below) {
                word = step.word;
                break;
            }
        }
    } else {
        const auto& table = named_oklab();
        double best = INFINITY;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const Oklab& e = table[i];
            if (chroma(e) < GREY_CHROMA) continue;
            const double dl = lab.l - e.l, da = lab.a - e.a, db = lab.b - e.b;
            const double d = dl * dl + da * da + db * db;
            if (d < best) {
                best = d;
                word = NAMED_COLORS[i].name;
            }
        }
    }
    std::string out(APPROX);
    out += word;
    return out;
}

Rgb text_color_on(Rgb c) {
    return contrast_ratio(c, WHITE) >= WHITE_TEXT_FACTOR * contrast_ratio(c, NEAR_BLACK) ? WHITE : DARK_TEXT;
}

int wcag_level(double ratio) {
    if (ratio >= 7) return 3;
    if (ratio >= 4.5) return 2;
    if (ratio >= 3) return 1;
    return 0;
}

std::string contrast_text(double ratio) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), ratio, std::chars_format::fixed, 2);
    return std::string(buffer.data(), result.ptr);
}

std::string format_label(const LanguageSet& languages, std::string_view id) {
    static constexpr std::array<std::array<std::string_view, 2>, 10> FIXED = {{
        {"hex", "HEX"},
        {"rgb", "RGB"},
        {"hsl", "HSL"},
        {"hsv", "HSV"},
        {"hwb", "HWB"},
        {"cmyk", "CMYK"},
        {"lab", "LAB"},
        {"oklch", "OKLCH"},
        {"hex0x", "0x"},
        {"delphi", "Delphi"},
    }};
    for (const auto& [key, label] : FIXED)
        if (key == id) return std::string(label);
    if (id == "int" || id == "float" || id == "custom") return lookup_text(languages, "format." + std::string(id));
    return std::string(id);
}

ColorItem make_color_item(Rgb c, bool upper, bool hash) {
    return ColorItem{hex_string(c, upper, hash), to_color(c), to_color(text_color_on(c))};
}

toolkit::ModelPtr<ColorItem> swatch_model(const std::vector<std::string>& texts, bool upper, bool hash) {
    std::vector<ColorItem> rows;
    rows.reserve(texts.size());
    for (const std::string& text : texts)
        if (const std::optional<Rgb> c = parse_color(text)) rows.push_back(make_color_item(*c, upper, hash));
    return toolkit::make_model(std::move(rows));
}

void refresh_color_view(AppState& state, MainWindow& window, bool keep_editors) {
    const Rgb c = state.current_color;
    const FormatSettings& fs = state.settings.format;
    const LanguageSet& languages = languages_of(state);

    window.hex_editing.set(false);
    window.current_color.set(to_color(c));
    window.on_color.set(to_color(text_color_on(c)));
    const std::string hex = hex_string(c, fs.hex_upper, fs.hex_hash);
    window.hex_text.set(hex);
    window.rgb_text.set(format_color(c, "rgb", fs));
    window.color_name.set(nearest_color_name(c));

    std::vector<ui::FormatRow> rows;
    FormatRowWalk walk{c, fs, [&languages](std::string_view id) { return format_label(languages, id); }};
    while (std::optional<FormatRow> row = next_format_row(walk)) rows.push_back(std::move(*row));
    window.format_rows.set(toolkit::make_model(std::move(rows)));

    std::vector<ColorItem> shades;
    shades.reserve(9);
    for (const double t : TINT_FRACTIONS) shades.push_back(make_color_item(mix_oklab(c, WHITE, t), fs.hex_upper, fs.hex_hash));
    shades.push_back(make_color_item(c, fs.hex_upper, fs.hex_hash));
    for (const double t : SHADE_FRACTIONS) shades.push_back(make_color_item(mix_oklab(c, BLACK, t), fs.hex_upper, fs.hex_hash));
    window.shade_items.set(toolkit::make_model(std::move(shades)));

    const Oklch lch = rgb_to_oklch(c);
    std::vector<ui::HarmonyRow> harmonies;
    harmonies.reserve(HARMONY_KINDS.size());
    for (const HarmonyKind& kind : HARMONY_KINDS) {
        std::vector<ColorItem> colors;
        for (const double offset : kind.offsets) {
            const Rgb rotated = offset == 0 ? c : rotate_hue_oklch(c, lch, offset);
            colors.push_back(make_color_item(rotated, fs.hex_upper, fs.hex_hash));
        }
        harmonies.push_back({lookup_text(languages, "harmony." + std::string(kind.id)), toolkit::make_model(std::move(colors))});
    }
    window.harmony_rows.set(toolkit::make_model(std::move(harmonies)));

    const double on_white = contrast_ratio(c, WHITE);
    const double on_black = contrast_ratio(c, BLACK);
    window.contrast_white.set(contrast_text(on_white));
    window.contrast_black.set(contrast_text(on_black));
    window.contrast_white_level.set(wcag_level(on_white));
    window.contrast_black_level.set(wcag_level(on_black));
    window.is_favorite.set(is_favorite(state));
    if (!keep_editors) window.hex_input.set(hex);
}

void refresh_library_lists(AppState& state, MainWindow& window) {
    const FormatSettings& fs = state.settings.format;
    window.history_items.set(swatch_model(state.history, fs.hex_upper, fs.hex_hash));
    window.favorite_items.set(swatch_model(state.favorites, fs.hex_upper, fs.hex_hash));
    window.is_favorite.set(is_favorite(state));
}

void refresh_format_list(AppState& state, MainWindow& window) {
    const FormatSettings& fs = state.settings.format;
    const LanguageSet& languages = languages_of(state);
    std::vector<ui::FormatOption> options;
    options.reserve(FORMAT_ORDER.size());
    for (const std::string_view id : FORMAT_ORDER) {
        const bool shown = std::find(fs.visible.begin(), fs.visible.end(), id) != fs.visible.end();
        options.push_back({std::string(id), format_caption(state, languages, id), shown});
    }
    window.format_options.set(toolkit::make_model(std::move(options)));
}

void refresh_format_captions(AppState& state, MainWindow& window) {
    const toolkit::ModelPtr<ui::FormatOption> model = window.format_options();
    if (!model) return;
    const LanguageSet& languages = languages_of(state);
    const std::size_t count = model->row_count();
    for (std::size_t i = 0; i < count; ++i) {
        ui::FormatOption row = *model->row_data(i);
        std::string caption = format_caption(state, languages, row.id);
        if (caption == row.caption) continue;
        row.caption = std::move(caption);
        model->set_row_data(i, std::move(row));
    }
}

}  // namespace shadeloom
