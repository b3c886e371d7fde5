#include "toolkit/text/grapheme.hpp"

#include <algorithm>
#include <iterator>

#include "toolkit/text/utf8.hpp"

namespace toolkit {

namespace {

enum class GraphemeBreak : unsigned char {
    other, cr, lf, control, extend, zwj, regional_indicator, prepend, spacingmark, l, v, t, lv, lvt
};

struct BreakRange {
    char32_t first, last;
    GraphemeBreak value;
};
struct CodeRange {
    char32_t first, last;
};

#include "toolkit/text/grapheme_table.inc"

template <class Range, std::size_t N>
const Range* find_range(const Range (&table)[N], char32_t c) {
    const Range* it = std::upper_bound(std::begin(table), std::end(table), c,
                                       [](char32_t x, const Range& r) { return x < r.first; });
    if (it == std::begin(table)) return nullptr;
    --it;
    return c <= it->last ? it : nullptr;
}

GraphemeBreak break_of(char32_t c) {
    const BreakRange* r = find_range(BREAK_RANGES, c);
    return r ? r->value : GraphemeBreak::other;
}

bool is_pictographic(char32_t c) { return find_range(PICTOGRAPHIC_RANGES, c) != nullptr; }

bool is_control(GraphemeBreak b) { return b == GraphemeBreak::cr || b == GraphemeBreak::lf || b == GraphemeBreak::control; }

char32_t decode_at(std::string_view text, std::size_t offset) { return utf8_decode(text, offset); }

// GB11's left side: whether an Extended_Pictographic, then any Extend, ends at `offset`.
bool pictographic_extends_before(std::string_view text, std::size_t offset) {
    while (offset > 0) {
        const std::size_t at = utf8_prev(text, offset);
        const char32_t c = decode_at(text, at);
        if (is_pictographic(c)) return true;
        if (break_of(c) != GraphemeBreak::extend) return false;
        offset = at;
    }
    return false;
}

// GB12 and GB13: flags pair up from the start of their run.
bool odd_regional_run_before(std::string_view text, std::size_t offset) {
    bool odd = false;
    while (offset > 0) {
        const std::size_t at = utf8_prev(text, offset);
        if (break_of(decode_at(text, at)) != GraphemeBreak::regional_indicator) break;
        odd = !odd;
        offset = at;
    }
    return odd;
}

// Whether a cluster ends at `offset`, between the code points `before` and `after`. Only GB11
// and GB12/13 look further back, each no further than its own run.
bool breaks_between(std::string_view text, std::size_t offset, char32_t before, char32_t after) {
    using B = GraphemeBreak;
    const B prev = break_of(before), cur = break_of(after);
    if (prev == B::cr && cur == B::lf) return false;
    if (is_control(prev) || is_control(cur)) return true;
    if (prev == B::l && (cur == B::l || cur == B::v || cur == B::lv || cur == B::lvt)) return false;
    if ((prev == B::lv || prev == B::v) && (cur == B::v || cur == B::t)) return false;
    if ((prev == B::lvt || prev == B::t) && cur == B::t) return false;
    if (cur == B::extend || cur == B::zwj || cur == B::spacingmark || prev == B::prepend) return false;
    if (prev == B::zwj && is_pictographic(after)) return !pictographic_extends_before(text, utf8_prev(text, offset));
    if (prev == B::regional_indicator && cur == B::regional_indicator) return !odd_regional_run_before(text, offset);
    return true;
}

// Code points that make part of an emoji sequence, whose loss would leave a different emoji.
// ZWJ is not one by itself: Indic scripts use it inside letters.
bool is_emoji_component(char32_t c) {
    return c == 0x20E3 || c == 0xFE0F || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

}  // namespace

// Both steps look back no further than the rules need, so their cost does not grow with the
// text before the caret.
std::size_t grapheme_next(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    std::size_t at = utf8_start(text, offset);
    char32_t before = utf8_decode(text, at);
    while (at < text.size()) {
        std::size_t next = at;
        const char32_t after = utf8_decode(text, next);
        if (breaks_between(text, at, before, after)) break;
        before = after;
        at = next;
    }
    return at;
}

std::size_t grapheme_previous(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    if (offset == 0) return 0;
    std::size_t at = utf8_start(text, offset - 1);
    char32_t after = decode_at(text, at);
    while (at > 0) {
        const std::size_t prev = utf8_prev(text, at);
        const char32_t before = decode_at(text, prev);
        if (breaks_between(text, at, before, after)) break;
        after = before;
        at = prev;
    }
    return at;
}

bool is_grapheme_boundary(std::string_view text, std::size_t offset) {
    if (offset == 0 || offset >= text.size()) return true;
    return utf8_start(text, offset) == offset &&
           breaks_between(text, offset, decode_at(text, utf8_prev(text, offset)), decode_at(text, offset));
}

std::size_t grapheme_at_or_after(std::string_view text, std::size_t offset) {
    return is_grapheme_boundary(text, offset) ? std::min(offset, text.size()) : grapheme_next(text, offset);
}

std::size_t backspace_start(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::size_t start = grapheme_previous(text, offset);
    std::size_t i = start, last = start;
    int count = 0;
    while (i < offset) {
        last = i;
        const char32_t c = utf8_decode(text, i);
        const GraphemeBreak b = break_of(c);
        if (is_pictographic(c) || b == GraphemeBreak::regional_indicator || is_emoji_component(c) || b == GraphemeBreak::cr)
            return start;
        ++count;
    }
    return count > 1 ? last : start;
}

std::string_view grapheme_unicode_version() { return GRAPHEME_TABLE_UNICODE_VERSION; }

}  // namespace toolkit
