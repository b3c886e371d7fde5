/*
 * Turns an Rgb colour into display text in one of the formats named by the ids in FORMAT_ORDER,
 * and walks those formats to build labelled rows. format_color finds the id's position in
 * FORMAT_ORDER, casts it to Format and builds the text. Whole numbers go through append_int,
 * rounded reals through append_whole or append_whole_hue, and decimals through append_fixed or
 * append_number. The custom format expands fs.custom through expand_template. next_format_row is
 * called repeatedly with the same FormatRowWalk; each call advances walk.position until it returns
 * nullopt.
 */
#include <algorithm>
#include <charconv>
#include <cstdint>

#include "color/color.hpp"
#include "color/rounding.hpp"

namespace shadeloom {

namespace {

// Enumerator order must match FORMAT_ORDER, because format_color casts a FORMAT_ORDER position
// straight to Format.
enum class Format { hex, rgb, hsl, hsv, hwb, cmyk, lab, oklch, hex0x, delphi, integer, float_triple, custom };

// Position in FORMAT_ORDER, or -1 for an unknown id (byte-for-byte comparison).
int format_position(std::string_view id) {
    const auto it = std::find(FORMAT_ORDER.begin(), FORMAT_ORDER.end(), id);
    return it == FORMAT_ORDER.end() ? -1 : static_cast<int>(it - FORMAT_ORDER.begin());
}

void append_int(std::string& out, std::int64_t value) {
    // 24 bytes hold any int64 in decimal (at most 19 digits plus a sign), so to_chars cannot run
    // out of room here.
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

// Whole-number components: rounded half away from zero.
void append_whole(std::string& out, double value) {
    append_int(out, detail::round_saturate<std::int64_t>(value));
}

// A hue rounds first and wraps afterwards, so 359.6 prints as 0.
void append_whole_hue(std::string& out, double hue) {
    // Round first, then take the remainder and lift negatives into range: 359.6 rounds to 360 and
    // gives 0, while -1.2 rounds to -1 and gives 359.
    std::int32_t h = detail::round_saturate<std::int32_t>(hue) % 360;
    if (h < 0) h += 360;
    append_int(out, h);
}

// std::to_chars rounds the exact binary value with ties to even, independent of
// the C runtime and the locale (printf under MinGW is neither).
void append_fixed(std::string& out, double value, int decimals) {
    // A negative decimal count is treated as 0.
    decimals = std::max(decimals, 0);
    constexpr int small = 64;
    // DBL_MAX has 309 integer digits; add sign, point and the decimals.
    char buf[320 + small];
    if (decimals <= small) {
        const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr;
        out.append(buf, end);
        return;
    }
    // For more than 64 decimals the text is written straight into out: out grows by the worst
    // case, then shrinks to the end to_chars reports.
    const std::size_t start = out.size();
    out.resize(start + 320 + static_cast<std::size_t>(decimals));
    const auto end = std::to_chars(out.data() + start, out.data() + out.size(), value, std::chars_format::fixed,
                                   decimals).ptr;
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void append_number(std::string& out, double value, int decimals) {
    const std::size_t start = out.size();
    append_fixed(out, value, decimals);
    // The search starts at start, so a '.' already in out from earlier parts is ignored.
    if (out.find('.', start) != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    if (std::string_view(out).substr(start) == "-0") out.erase(start, 1);
}

void append_hex2(std::string& out, std::uint8_t v, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    out.push_back(digits[v >> 4]);
    out.push_back(digits[v & 0xF]);
}

void append_hex6(std::string& out, Rgb c, bool upper) {
    append_hex2(out, c.r, upper);
    append_hex2(out, c.g, upper);
    append_hex2(out, c.b, upper);
}

// A known key appends its value and returns true.
bool append_template_key(std::string& out, std::string_view key, Rgb c, const Hsl& hsl, const Hsv& hsv) {
    if (key == "r") {
        append_int(out, c.r);
    } else if (key == "g") {
        append_int(out, c.g);
    } else if (key == "b") {
        append_int(out, c.b);
    } else if (key == "h") {
        append_whole_hue(out, hsl.h);
    } else if (key == "s") {
        append_whole(out, hsl.s);
    } else if (key == "l") {
        append_whole(out, hsl.l);
    } else if (key == "sv") {
        append_whole(out, hsv.s);
    } else if (key == "v") {
        append_whole(out, hsv.v);
    } else if (key == "rf") {
        append_fixed(out, c.r / 255.0, 3);
    } else if (key == "gf") {
        append_fixed(out, c.g / 255.0, 3);
    } else if (key == "bf") {
        append_fixed(out, c.b / 255.0, 3);
    } else if (key == "hex") {
        append_hex6(out, c, false);
    } else if (key == "HEX") {
        append_hex6(out, c, true);
    } else if (key == "int") {
        append_int(out, rgb_to_int(c));
    } else {
        return false;
    }
    return true;
}

// One left-to-right pass; replaced values are never scanned again, and a brace
// that does not open a known key stays as it is.
std::string expand_template(Rgb c, std::string_view tpl) {
    std::string out;
    out.reserve(tpl.size() + 16);
    // Both conversions run once up front, whether or not the template uses them.
    const Hsl hsl = rgb_to_hsl(c);
    const Hsv hsv = rgb_to_hsv(c);
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = tpl.find('{', pos);
        if (open == std::string_view::npos) {
            out.append(tpl.substr(pos));
            break;
        }
        out.append(tpl.substr(pos, open - pos));
        // The first '}' after the brace closes it. In "{a{r}" the key is "a{r", which is unknown,
        // so all five characters are copied and the inner {r} is not expanded.
        const std::size_t close = tpl.find('}', open + 1);
        if (close == std::string_view::npos) {
            // A '{' with no later '}' copies the rest of the template verbatim.
            out.append(tpl.substr(open));
            break;
        }
        if (!append_template_key(out, tpl.substr(open + 1, close - open - 1), c, hsl, hsv)) {
            out.append(tpl.substr(open, close - open + 1));
        }
        pos = close + 1;
    }
    return out;
}

// Hue comes from HSV. Whiteness is the smallest channel and blackness is one minus the largest,
// both in percent. rgb(255, 128, 0) prints hwb(30 0% 0%).
std::string format_hwb(Rgb c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    std::string out = "hwb(";
    append_whole_hue(out, rgb_to_hsv(c).h);
    out += ' ';
    append_whole(out, std::min({r, g, b}) * 100.0);
    out += "% ";
    append_whole(out, (1.0 - std::max({r, g, b})) * 100.0);
    out += "%)";
    return out;
}

std::string format_cmyk(Rgb c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    double k = 1.0 - std::max({r, g, b});
    double cyan = 0, magenta = 0, yellow = 0;
    // k reaches 1 only when every channel is 0. This branch avoids dividing by 1 - k = 0 and
    // prints cmyk(0%, 0%, 0%, 100%).
    if (k >= 1.0) {
        k = 1.0;
    } else {
        // For rgb(255, 0, 0), k = 0, so cyan = 0 and magenta = yellow = 1, giving cmyk(0%, 100%,
        // 100%, 0%).
        cyan = (1.0 - r - k) / (1.0 - k);
        magenta = (1.0 - g - k) / (1.0 - k);
        yellow = (1.0 - b - k) / (1.0 - k);
    }
    std::string out = "cmyk(";
    append_whole(out, cyan * 100.0);
    out += "%, ";
    append_whole(out, magenta * 100.0);
    out += "%, ";
    append_whole(out, yellow * 100.0);
    out += "%, ";
    append_whole(out, k * 100.0);
    out += "%)";
    return out;
}

// "hsl(h, s%, l%)" and "hsv(h, s%, v%)" share their shape.
std::string format_hue_triple(std::string_view name, double h, double s, double third) {
    std::string out(name);
    out += '(';
    append_whole_hue(out, h);
    out += ", ";
    append_whole(out, s);
    out += "%, ";
    append_whole(out, third);
    out += "%)";
    return out;
}

}  // namespace

std::string hex_string(Rgb c, bool upper, bool hash) {
    std::string out;
    // Seven characters cover the optional '#' plus six digits.
    out.reserve(7);
    if (hash) out += '#';
    append_hex6(out, c, upper);
    return out;
}

std::string format_number(double value, int decimals) {
    std::string out;
    append_number(out, value, decimals);
    return out;
}

std::string format_color(Rgb c, std::string_view id, const FormatSettings& fs) {
    const int position = format_position(id);
    // An id missing from FORMAT_ORDER yields an empty string, not an error.
    if (position < 0) return {};
    std::string out;
    switch (static_cast<Format>(position)) {
        case Format::hex:
            return hex_string(c, fs.hex_upper, fs.hex_hash);
        case Format::rgb:
            out = "rgb(";
            append_int(out, c.r);
            out += ", ";
            append_int(out, c.g);
            out += ", ";
            append_int(out, c.b);
            out += ')';
            return out;
        case Format::hsl: {
            const Hsl hsl = rgb_to_hsl(c);
            return format_hue_triple("hsl", hsl.h, hsl.s, hsl.l);
        }
        case Format::hsv: {
            const Hsv hsv = rgb_to_hsv(c);
            return format_hue_triple("hsv", hsv.h, hsv.s, hsv.v);
        }
        case Format::hwb:
            return format_hwb(c);
        case Format::cmyk:
            return format_cmyk(c);
        case Format::lab: {
            const Lab lab = rgb_to_lab(c);
            out = "lab(";
            append_number(out, lab.l, 2);
            out += ' ';
            append_number(out, lab.a, 2);
            out += ' ';
            append_number(out, lab.b, 2);
            out += ')';
            return out;
        }
        case Format::oklch: {
            // The hue goes through format_number, not the whole-hue rule: 359.97 prints "360".
            const Oklch lch = rgb_to_oklch(c);
            out = "oklch(";
            // Lightness is shown as a percentage with one decimal, and chroma with three. All
            // three values are trimmed by append_number.
            append_number(out, lch.l * 100.0, 1);
            out += "% ";
            append_number(out, lch.c, 3);
            out += ' ';
            append_number(out, lch.h, 1);
            out += ')';
            return out;
        }
        case Format::hex0x:
            out = "0x";
            append_hex6(out, c, fs.hex_upper);
            return out;
        case Format::delphi:
            // Blue first, behind a zero alpha byte: the TColor layout.
            out = "$00";
            append_hex2(out, c.b, fs.hex_upper);
            append_hex2(out, c.g, fs.hex_upper);
            append_hex2(out, c.r, fs.hex_upper);
            return out;
        case Format::integer:
            // Prints the packed 0xRRGGBB value in decimal, so white prints 16777215.
            append_int(out, rgb_to_int(c));
            return out;
        case Format::float_triple:
            // Unlike lab and oklch, these keep their trailing zeros: white prints 1.000, 1.000,
            // 1.000.
            append_fixed(out, c.r / 255.0, 3);
            out += ", ";
            append_fixed(out, c.g / 255.0, 3);
            out += ", ";
            append_fixed(out, c.b / 255.0, 3);
            return out;
        case Format::custom:
            return expand_template(c, fs.custom);
    }
    // Reached only if a position lies past the last enumerator.
    return {};
}

void sort_format_ids(std::vector<std::string>& ids) {
    // Unknown ids rank -1 and so come before every known id. The stable sort keeps unknown ids and
    // duplicates in their input order.
    std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return format_position(a) < format_position(b);
    });
}

// Rows follow FORMAT_ORDER, not the order of settings.visible, and a duplicated visible id still
// gives one row. Each call resumes at walk.position and leaves it just past the row returned. The
// label falls back to the id when walk.label is empty.
std::optional<FormatRow> next_format_row(FormatRowWalk& walk) {
    const std::vector<std::string>& visible = walk.settings.visible;
    while (walk.position < FORMAT_ORDER.size()) {
        const std::string_view id = FORMAT_ORDER[walk.position++];
        if (std::find(visible.begin(), visible.end(), id) == visible.end()) continue;
        return FormatRow{std::string(id), walk.label ? walk.label(id) : std::string(id),
                         format_color(walk.color, id, walk.settings)};
    }
    return std::nullopt;
}

}  // namespace shadeloom
