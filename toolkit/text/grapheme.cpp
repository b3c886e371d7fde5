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

// The boundary after the cluster that starts at the boundary `start`.
std::size_t cluster_end(std::string_view text, std::size_t start) {
    if (start >= text.size()) return text.size();
    std::size_t i = start;
    char32_t c = utf8_decode(text, i);
    GraphemeBreak prev = break_of(c);
    // GB11: an emoji, any Extend, then ZWJ joins the next emoji.
    enum { none, emoji, emoji_zwj } pict = is_pictographic(c) ? emoji : none;
    int regional = prev == GraphemeBreak::regional_indicator ? 1 : 0;
    while (i < text.size()) {
        std::size_t next = i;
        c = utf8_decode(text, next);
        const GraphemeBreak cur = break_of(c);
        const bool pictographic = is_pictographic(c);
        using B = GraphemeBreak;
        bool join;
        if (prev == B::cr && cur == B::lf)
            join = true;
        else if (is_control(prev) || is_control(cur))
            join = false;
        else if (prev == B::l && (cur == B::l || cur == B::v || cur == B::lv || cur == B::lvt))
            join = true;
        else if ((prev == B::lv || prev == B::v) && (cur == B::v || cur == B::t))
            join = true;
        else if ((prev == B::lvt || prev == B::t) && cur == B::t)
            join = true;
        else if (cur == B::extend || cur == B::zwj || cur == B::spacingmark || prev == B::prepend)
            join = true;
        else if (pict == emoji_zwj && pictographic)
            join = true;
        else if (prev == B::regional_indicator && cur == B::regional_indicator)
            join = regional % 2 == 1;
        else
            join = false;
        if (!join) break;
        if (pictographic)
            pict = emoji;
        else if (pict == emoji && cur == B::zwj)
            pict = emoji_zwj;
        else if (!(pict == emoji && cur == B::extend))
            pict = none;
        regional = cur == B::regional_indicator ? regional + 1 : 0;
        prev = cur;
        i = next;
    }
    return i;
}

// Code points that make part of an emoji sequence, whose loss would leave a different emoji.
bool is_emoji_component(char32_t c) {
    return c == 0x200D || c == 0x20E3 || c == 0xFE0F || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

}  // namespace

std::size_t grapheme_next(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    // Clusters depend on what precedes them (flags pair up from the start), so walk from 0.
    std::size_t b = 0;
    while (b <= offset) b = cluster_end(text, b);
    return b;
}

std::size_t grapheme_previous(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t b = 0;
    while (b < offset) {
        const std::size_t next = cluster_end(text, b);
        if (next >= offset) return b;
        b = next;
    }
    return 0;
}

bool is_grapheme_boundary(std::string_view text, std::size_t offset) {
    if (offset == 0 || offset >= text.size()) return true;
    return grapheme_next(text, grapheme_previous(text, offset)) == offset;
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
