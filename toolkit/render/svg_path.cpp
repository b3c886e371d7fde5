// SVG path data, as the SVG 1.1 grammar has it (and browsers render it: up to the first error).
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "toolkit/core/ascii.hpp"
#include "toolkit/render/path.hpp"

namespace toolkit {

namespace {

class Scanner {
public:
    explicit Scanner(std::string_view s) : s_(s) {}

    std::size_t pos() const { return i_; }
    bool done() {
        skip_space();
        return i_ >= s_.size();
    }
    void skip_space() {
        while (i_ < s_.size() && is_space(s_[i_])) ++i_;
    }
    void skip_comma() {
        skip_space();
        if (i_ < s_.size() && s_[i_] == ',') {
            ++i_;
            skip_space();
        }
    }
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    char take() { return s_[i_++]; }
    bool at_number() {
        skip_space();
        char c = peek();
        return c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9');
    }

    // A number in the grammar's compact form: "1.1.9" is 1.1 then .9, "-.9" is -0.9, "1-2" is 1 then -2.
    bool number(float& out) {
        skip_space();
        std::size_t start = i_, j = i_;
        if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
        std::size_t digits = 0;
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, ++digits;
        if (j < s_.size() && s_[j] == '.') {
            ++j;
            while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, ++digits;
        }
        if (digits == 0) return false;
        if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
            std::size_t k = j + 1;
            if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
            if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
                while (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) ++k;
                j = k;
            }
        }
        // from_chars takes no leading '+'; it never depends on the locale.
        std::size_t from = s_[start] == '+' ? start + 1 : start;
        double v = 0;
        auto [end, ec] = std::from_chars(s_.data() + from, s_.data() + j, v);
        if (ec != std::errc() || end != s_.data() + j || !std::isfinite(v)) return false;
        out = float(v);
        i_ = j;
        return true;
    }

    // An arc flag: a single '0' or '1', which may be followed directly by the next number.
    bool flag(bool& out) {
        skip_space();
        char c = peek();
        if (c != '0' && c != '1') return false;
        out = c == '1';
        ++i_;
        return true;
    }

private:
    // White space between tokens: space, tab, line feed, carriage return and form feed
    // (SVG 2's set); unlike std::isspace, no vertical tab.
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

SvgPathParse parse_svg_path(std::string_view data) {
    SvgPathParse result;
    Path& path = result.path;
    Scanner in(data);
    char command = 0;
    Point current{}, start{}, last_control{};
    char previous = 0;  // the previous command, for the reflected controls of S and T
    bool first = true;

    auto fail = [&](std::size_t at) {
        result.error = at;
        return result;
    };

    while (!in.done()) {
        std::size_t at = in.pos();
        char c = in.peek();
        if (std::isalpha(static_cast<unsigned char>(c))) {
            command = in.take();
        } else if (command == 0 || command == 'Z' || command == 'z' || !in.at_number()) {
            return fail(at);
        } else if (command == 'M') {
            command = 'L';  // coordinates after a moveto are implicit linetos
        } else if (command == 'm') {
            command = 'l';
        }
        if (first && command != 'M' && command != 'm') return fail(at);
        first = false;
        char upper = ascii_upper(command);
        bool rel = upper != command;
        Point base = rel ? current : Point{};
        auto coords = [&](float* values, int n) {
            for (int i = 0; i < n; ++i) {
                if (i > 0) in.skip_comma();
                if (!in.number(values[i])) return false;
            }
            in.skip_comma();
            return true;
        };
        float v[7];
        switch (upper) {
        case 'Z':
            path.close();
            current = start;
            break;
        case 'M':
            if (!coords(v, 2)) return fail(in.pos());
            current = start = {base.x + v[0], base.y + v[1]};
            path.move_to(current);
            break;
        case 'L':
            if (!coords(v, 2)) return fail(in.pos());
            current = {base.x + v[0], base.y + v[1]};
            path.line_to(current);
            break;
        case 'H':
            if (!coords(v, 1)) return fail(in.pos());
            current.x = (rel ? current.x : 0) + v[0];
            path.line_to(current);
            break;
        case 'V':
            if (!coords(v, 1)) return fail(in.pos());
            current.y = (rel ? current.y : 0) + v[0];
            path.line_to(current);
            break;
        case 'C': {
            if (!coords(v, 6)) return fail(in.pos());
            Point c1{base.x + v[0], base.y + v[1]}, c2{base.x + v[2], base.y + v[3]}, e{base.x + v[4], base.y + v[5]};
            path.cubic_to(c1, c2, e);
            last_control = c2;
            current = e;
            break;
        }
        case 'S': {
            if (!coords(v, 4)) return fail(in.pos());
            Point c1 = (previous == 'C' || previous == 'S')
                           ? Point{2 * current.x - last_control.x, 2 * current.y - last_control.y}
                           : current;
            Point c2{base.x + v[0], base.y + v[1]}, e{base.x + v[2], base.y + v[3]};
            path.cubic_to(c1, c2, e);
            last_control = c2;
            current = e;
            break;
        }
        case 'Q': {
            if (!coords(v, 4)) return fail(in.pos());
            Point q{base.x + v[0], base.y + v[1]}, e{base.x + v[2], base.y + v[3]};
            path.quad_to(q, e);
            last_control = q;
            current = e;
            break;
        }
        case 'T': {
            if (!coords(v, 2)) return fail(in.pos());
            Point q = (previous == 'Q' || previous == 'T')
                          ? Point{2 * current.x - last_control.x, 2 * current.y - last_control.y}
                          : current;
            Point e{base.x + v[0], base.y + v[1]};
            path.quad_to(q, e);
            last_control = q;
            current = e;
            break;
        }
        case 'A': {
            bool large = false, sweep = false;
            if (!coords(v, 3)) return fail(in.pos());
            if (!in.flag(large)) return fail(in.pos());
            in.skip_comma();
            if (!in.flag(sweep)) return fail(in.pos());
            in.skip_comma();
            if (!coords(v + 3, 2)) return fail(in.pos());
            Point e{base.x + v[3], base.y + v[4]};
            path.arc_to(v[0], v[1], v[2], large, sweep, e);
            current = e;
            break;
        }
        default:
            return fail(at);
        }
        previous = upper;
    }
    return result;
}

}  // namespace toolkit
