#include "main/palette.hpp"

#include <cstdio>

#include "main/actions.hpp"
#include "main/core.hpp"

namespace shadeloom {

std::optional<PaletteText> build_palette(const std::vector<std::string>& favorites, std::string_view id) {
    std::vector<Rgb> colors;
    for (const std::string& text : favorites) {
        if (const auto c = parse_color(text)) colors.push_back(*c);
    }
    if (colors.empty()) return std::nullopt;

    PaletteText out;
    std::string& t = out.text;
    const std::size_t n = colors.size();
    if (id == "css") {
        out.name = "CSS";
        t += ":root {\n";
        for (std::size_t i = 0; i < n; ++i)
            t += "  --color-" + std::to_string(i + 1) + ": " + hex_string(colors[i], true, true) + ";\n";
        t += "}\n";
    } else if (id == "json") {
        out.name = "JSON";
        t += "[\n";
        for (std::size_t i = 0; i < n; ++i)
            t += "  \"" + hex_string(colors[i], true, true) + (i + 1 < n ? "\",\n" : "\"\n");
        t += "]\n";
    } else if (id == "tailwind") {
        out.name = "Tailwind";
        t += "colors: {\n";
        for (std::size_t i = 0; i < n; ++i)
            t += "  'color-" + std::to_string(i + 1) + "': '" + hex_string(colors[i], true, true) + "',\n";
        t += "}\n";
    } else {
        out.name = "GIMP";
        t += "GIMP Palette\nName: Shadeloom\nColumns: 8\n#\n";
        for (const Rgb c : colors) {
            char row[16];
            std::snprintf(row, sizeof row, "%3d %3d %3d\t", c.r, c.g, c.b);
            t += row;
            t += hex_string(c, true, false);
            t += '\n';
        }
    }
    return out;
}

void export_palette(AppState& state, std::string_view id) {
    const std::optional<PaletteText> palette = build_palette(state.favorites, id);
    if (!palette) {
        show_toast(state, tr(state.i18n, "toast.nothing_to_export"));
        return;
    }
    if (!write_clipboard(state, palette->text)) return;
    if (state.i18n) show_toast(state, tr_args(*state.i18n, "toast.exported", "format", palette->name));
}

}  // namespace shadeloom
