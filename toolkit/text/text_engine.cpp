#include "toolkit/text/text_engine.hpp"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>

#include "toolkit/core/ascii.hpp"
#include "toolkit/text/detail/glyph_cache.hpp"
#include "toolkit/text/utf8.hpp"

namespace toolkit {

namespace {

constexpr std::size_t DEFAULT_CACHE_BYTES = 2u << 20;
constexpr std::size_t LAYOUT_CACHE_ENTRIES = 256;
constexpr char32_t ELLIPSIS = 0x2026;
// Sums of float advances drift, so text this much longer than its room still fits.
constexpr float FIT_TOLERANCE = 0.01f;

bool fits(float extent, float room) { return extent <= room + FIT_TOLERANCE; }

// Characters that take no room and have no glyph of their own.
bool ignorable(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || c == 0x2060 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == '\r';
}

// Scripts that break between any two characters: CJK ideographs, kana, Hangul, their punctuation.
bool breaks_around(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation never starts a line, opening punctuation never ends one.
bool no_break_before(char32_t c) {
    static constexpr char32_t list[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF09, 0x300D, 0x300F, 0x3011,
                                        0x30FC, 0x2026, 0x30FB, 0xFF1A, 0xFF1B, ')',    ']',    '}',    ',',    '.',
                                        '!',    '?',    ':',    ';',    0x3009, 0x300B};
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}
bool no_break_after(char32_t c) {
    static constexpr char32_t list[] = {0x300C, 0x300E, 0x3010, 0xFF08, 0x3008, 0x300A, '(', '[', '{'};
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

// Spaces a line breaks after and a wrapped or cut line drops at its end: space, tab,
// ideographic space (U+3000) and no-break space (U+00A0); code points, not bytes.
bool is_space(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// A line may break between `a` and `b`: after spaces, and around CJK characters.
bool break_between(char32_t a, char32_t b) {
    if (is_space(b)) return false;
    if (is_space(a)) return true;
    return (breaks_around(a) || breaks_around(b)) && !no_break_before(b) && !no_break_after(a);
}

// Synthetic bold strength in em for a face lighter than wanted (none under 200 weight units).
float embolden_for(int wanted, int face_weight) {
    int diff = wanted - face_weight;
    if (diff < 200) return 0;
    return 0.04f * float(diff) / 300.0f;
}

// The faces tried for one family and weight: the family, then the fallbacks, then a system search.
// Faces later in the chain are opened only when a glyph needs them.
class FaceChain {
public:
    FaceChain(std::vector<std::string> families, int weight)
        : families_(std::move(families)), weight_(weight), faces_(families_.size()), tried_(families_.size()) {}

    // The first available face of the chain: its metrics are the text's line metrics.
    std::shared_ptr<const FontFace> primary(FontSource& source) {
        if (!primary_known_) {
            primary_known_ = true;
            for (std::size_t i = 0; i < families_.size() && !primary_; ++i) primary_ = face_at(source, i);
        }
        return primary_;
    }

    // The face that draws `ch`: the first in the chain that has it, else the primary face's
    // missing-glyph box.
    std::shared_ptr<const FontFace> pick(FontSource& source, char32_t ch) {
        auto p = primary(source);
        if (!p) return nullptr;
        if (p->has_glyph(ch)) return p;
        auto it = picks_.find(ch);
        if (it != picks_.end()) return it->second;
        std::shared_ptr<const FontFace> found;
        for (std::size_t i = 0; i < families_.size() && !found; ++i) {
            const auto& f = face_at(source, i);
            if (f && f->has_glyph(ch)) found = f;
        }
        if (!found) found = source.face_for(ch, weight_);
        if (!found) found = p;
        picks_.emplace(ch, found);
        return found;
    }

private:
    const std::shared_ptr<const FontFace>& face_at(FontSource& source, std::size_t i) {
        if (!tried_[i]) {
            tried_[i] = true;
            faces_[i] = source.face(families_[i], weight_);
        }
        return faces_[i];
    }

    std::vector<std::string> families_;
    int weight_;
    std::vector<std::shared_ptr<const FontFace>> faces_;
    std::vector<bool> tried_;
    std::unordered_map<char32_t, std::shared_ptr<const FontFace>> picks_;
    std::shared_ptr<const FontFace> primary_;
    bool primary_known_ = false;
};

// Recent layouts by text, style and box; the least recently used goes first.
class LayoutCache {
public:
    // Writes the key into `key`, whose buffer is reused, so that a hit allocates nothing.
    static void make_key(std::string& key, std::string_view text, const TextStyle& style, const TextBox& box) {
        key.assign(text);
        key += '\0';
        key += style.family;
        for (float v : {style.size, float(style.weight), box.width, box.height, float(box.wrap), float(box.elide),
                        float(box.align), float(box.valign)}) {
            key.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
    }

    const TextLayout* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->layout;
    }

    void add(std::string key, const TextLayout& layout) {
        entries_.push_front({std::move(key), layout});
        index_[entries_.front().key] = entries_.begin();
        if (entries_.size() > LAYOUT_CACHE_ENTRIES) {
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
    }

private:
    struct Entry {
        std::string key;
        TextLayout layout;
    };
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

// The layout stages, in the order TextEngine::layout runs them: characters become items with
// their faces and advances, neighbours are kerned, items are broken into lines, lines that do not
// fit are elided, and the lines' glyphs are placed and aligned in the box.

// A character with its face, glyph and advance (in pixels, kerning to the next one included).
struct Item {
    char32_t c;
    std::uint32_t byte;
    std::uint16_t font;
    std::uint32_t glyph;
    float advance;
    bool space, newline, skip;
};

// Makes items, adding each face they use to the layout's fonts once.
class Itemiser {
public:
    Itemiser(FontSource& source, FaceChain& chain, bool has_face, const TextStyle& style,
             std::vector<TextLayout::Font>& fonts)
        : source_(source), chain_(chain), has_face_(has_face), style_(style), fonts_(fonts) {}

    std::vector<Item> items(std::string_view text) {
        std::vector<Item> items;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t at = i;
            const char32_t c = utf8_decode(text, i);
            items.push_back(item(c, std::uint32_t(at)));
        }
        return items;
    }

    // Newlines, ignorable characters and text without any face get no glyph and no advance.
    Item item(char32_t c, std::uint32_t byte) {
        Item it{c, byte, 0, 0, 0, is_space(c), c == '\n', ignorable(c)};
        if (it.newline || it.skip || !has_face_) return it;
        const char32_t drawn = c == '\t' ? U' ' : c;
        auto face = chain_.pick(source_, drawn);
        it.font = font_of(face);
        it.glyph = face->glyph_index(drawn);
        it.advance = (face->advance(it.glyph) + fonts_[it.font].embolden) * style_.size;
        return it;
    }

private:
    std::uint16_t font_of(const std::shared_ptr<const FontFace>& f) {
        auto it = index_.find(f.get());
        if (it != index_.end()) return it->second;
        auto idx = std::uint16_t(fonts_.size());
        fonts_.push_back({f, embolden_for(style_.weight, f->weight())});
        index_.emplace(f.get(), idx);
        return idx;
    }

    FontSource& source_;
    FaceChain& chain_;
    bool has_face_;
    const TextStyle& style_;
    std::vector<TextLayout::Font>& fonts_;
    std::map<const FontFace*, std::uint16_t> index_;
};

// Kerning between neighbours drawn from one face.
void kern(std::vector<Item>& items, const std::vector<TextLayout::Font>& fonts, float size) {
    if (fonts.empty()) return;
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        Item &a = items[i], &b = items[i + 1];
        if (a.skip || b.skip || a.newline || b.newline || a.font != b.font) continue;
        a.advance += fonts[a.font].face->kerning(a.glyph, b.glyph) * size;
    }
}

// A line as the item range [b, e).
struct Range {
    std::size_t b, e;
};

// Where the line starting at item `begin` ends: at a newline, at the end of the text, or, when
// wrapping at `width`, at the last break opportunity before the first item that overflows (or
// at that item when the line has none).
std::size_t line_end(const std::vector<Item>& items, std::size_t begin, bool wrap, float width) {
    std::size_t last_break = 0;
    float x = 0;
    for (std::size_t j = begin; j < items.size(); ++j) {
        const Item& it = items[j];
        if (it.newline) return j;
        if (wrap && !it.space && j > begin && !fits(x + it.advance, width)) return last_break > begin ? last_break : j;
        x += it.advance;
        if (j + 1 < items.size() && break_between(it.c, items[j + 1].c)) last_break = j + 1;
    }
    return items.size();
}

// Lines broken at newlines and, when the box wraps, where a line would overflow its width.
std::vector<Range> break_lines(const std::vector<Item>& items, const TextBox& box) {
    const bool wrap = box.wrap == TextWrap::word && box.width >= 0;
    const std::size_t n = items.size();
    std::vector<Range> lines;
    std::size_t begin = 0;
    do {
        const std::size_t end = line_end(items, begin, wrap, box.width);
        lines.push_back({begin, end});
        begin = end;
        if (begin < n && items[begin].newline) {
            ++begin;
            if (begin == n) lines.push_back({n, n});  // a final newline starts an empty line
        } else {
            while (begin < n && items[begin].space) ++begin;  // spaces at a wrap vanish
        }
    } while (begin < n);
    return lines;
}

// Width of the items in [b, e); trailing spaces take no room.
float trimmed_width(const std::vector<Item>& items, std::size_t b, std::size_t e) {
    while (e > b && items[e - 1].space) --e;
    float w = 0;
    for (std::size_t k = b; k < e; ++k) w += items[k].advance;
    return w;
}

// Elision: drops the lines below the box's height and flags the lines to cut and end with an
// ellipsis: every line wider than the box, and the last line kept when lines were dropped, which
// then runs on to the end of its paragraph before it is cut.
std::vector<char> elide_lines(std::vector<Range>& lines, const std::vector<Item>& items, const TextBox& box,
                              float line_height) {
    std::vector<char> cut(lines.size(), 0);
    if (box.elide != TextElide::end || box.width < 0) return cut;
    if (box.height >= 0 && line_height > 0) {
        const std::size_t fitting =
            std::max<std::size_t>(1, std::size_t(std::floor((box.height + FIT_TOLERANCE) / line_height)));
        if (lines.size() > fitting) {
            lines.resize(fitting);
            cut.resize(fitting);
            std::size_t e = lines.back().e;
            while (e < items.size() && !items[e].newline) ++e;
            lines.back().e = e;
            cut.back() = 1;
        }
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!fits(trimmed_width(items, lines[k].b, lines[k].e), box.width)) cut[k] = 1;
    }
    return cut;
}

// The end of what a cut line shows: the items that fit in `room`, without trailing spaces.
std::size_t cut_end(const std::vector<Item>& items, Range line, float room) {
    std::size_t end = line.b;
    float x = 0;
    while (end < line.e && fits(x + items[end].advance, room)) x += items[end++].advance;
    while (end > line.b && items[end - 1].space) --end;
    return end;
}

// The primary face's metrics at the text's size, shared by every line.
struct LineMetrics {
    float ascent = 0, descent = 0, line_height = 0, half_gap = 0;
};

LineMetrics line_metrics(const FontFace* primary, float size) {
    if (!primary) return {};
    return {primary->ascent() * size, primary->descent() * size,
            (primary->ascent() + primary->descent() + primary->line_gap()) * size, primary->line_gap() * size / 2};
}

// The placed lines, left-aligned, with their glyphs.
struct Placement {
    std::vector<TextLayout::Glyph> glyphs;
    std::vector<TextLayout::Line> lines;
    float width = 0;  // of the widest line
    bool elided = false;
};

// Places each line's glyphs, the lines stacked where the box's vertical alignment puts them. A
// cut line shows what fits before the ellipsis; a box narrower than the ellipsis shows an empty
// line rather than spill out of it.
Placement place_lines(std::string_view text, const std::vector<Item>& items, const std::vector<Range>& lines,
                      const std::vector<char>& cut, const std::optional<Item>& ellipsis, const LineMetrics& m,
                      const TextBox& box) {
    const std::size_t n = items.size();
    const float ellipsis_advance = ellipsis ? ellipsis->advance : 0;
    const float total_h = m.line_height * float(lines.size());
    float top0 = 0;
    if (box.height >= 0) {
        if (box.valign == TextVAlign::center) top0 = (box.height - total_h) / 2;
        if (box.valign == TextVAlign::bottom) top0 = box.height - total_h;
    }
    Placement out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Range r = lines[k];
        std::size_t shown_end = r.e;
        const bool mark = cut[k] && fits(ellipsis_advance, box.width);
        if (cut[k]) {
            shown_end = cut_end(items, r, box.width - ellipsis_advance);
            out.elided = true;
        }
        TextLayout::Line line{};
        line.begin = r.b < n ? items[r.b].byte : text.size();
        line.end = r.e < n ? items[r.e].byte : text.size();
        line.top = top0 + m.line_height * float(k);
        line.baseline = line.top + m.half_gap + m.ascent;
        line.first_glyph = out.glyphs.size();
        float x = 0;
        for (std::size_t i = r.b; i < shown_end; ++i) {
            const Item& it = items[i];
            if (it.newline) continue;
            out.glyphs.push_back({it.font, it.glyph, x, line.baseline, it.skip ? 0.0f : it.advance, it.byte});
            x += it.skip ? 0 : it.advance;
        }
        if (mark && ellipsis) {
            const std::uint32_t byte = shown_end < n ? items[shown_end].byte : std::uint32_t(text.size());
            out.glyphs.push_back({ellipsis->font, ellipsis->glyph, x, line.baseline, ellipsis->advance, byte});
            x += ellipsis->advance;
            line.width = x;
        } else {
            line.width = trimmed_width(items, r.b, shown_end);
        }
        line.glyph_count = out.glyphs.size() - line.first_glyph;
        out.width = std::max(out.width, line.width);
        out.lines.push_back(line);
    }
    return out;
}

// Horizontal alignment within the box (or within the widest line when the box is unbounded). A
// line wider than the box starts at its left edge and runs over the right one: it keeps its start.
void align_lines(Placement& p, const TextBox& box) {
    const float box_w = box.width >= 0 ? box.width : p.width;
    for (TextLayout::Line& line : p.lines) {
        const float room = std::max(0.0f, box_w - line.width);
        float dx = 0;
        if (box.align == TextAlign::center) dx = room / 2;
        if (box.align == TextAlign::right) dx = room;
        line.x = dx;
        for (std::size_t g = line.first_glyph; g < line.first_glyph + line.glyph_count; ++g) p.glyphs[g].x += dx;
    }
}

}  // namespace

struct TextEngine::Impl {
    std::shared_ptr<detail::GlyphCache> cache = std::make_shared<detail::GlyphCache>(DEFAULT_CACHE_BYTES);
    std::map<std::pair<std::string, int>, FaceChain> chains;
    LayoutCache layouts;
    std::string layout_key;  // reused by every lookup

    FaceChain& chain(FontSource& source, const TextStyle& style) {
        auto key = std::make_pair(to_ascii_lower(style.family), style.weight);
        auto it = chains.find(key);
        if (it != chains.end()) return it->second;
        std::vector<std::string> families{style.family};
        for (std::string& f : source.fallback_families()) {
            if (to_ascii_lower(f) != key.first) families.push_back(std::move(f));
        }
        return chains.emplace(key, FaceChain(std::move(families), style.weight)).first->second;
    }
};

TextEngine::TextEngine(std::shared_ptr<FontSource> source) : source_(std::move(source)), impl_(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;

void TextEngine::set_glyph_cache_limit(std::size_t bytes) { impl_->cache->set_limit(bytes); }

TextEngine::Stats TextEngine::stats() const {
    return {source_->faces_opened(), impl_->cache->size(), impl_->cache->bytes()};
}

TextEngine::Extent TextEngine::natural_size(std::string_view text, const TextStyle& style) {
    TextLayout l = layout(text, style);
    return {l.width(), l.height()};
}

float TextEngine::height_for_width(std::string_view text, const TextStyle& style, float width) {
    TextBox box;
    box.width = std::max(width, 0.0f);
    box.wrap = TextWrap::word;
    return layout(text, style, box).height();
}

float TextEngine::min_wrap_width(std::string_view text, const TextStyle& style) {
    // The unwrapped layout's kerned advances, cut at every break opportunity.
    const TextLayout l = layout(text, style);
    const auto& glyphs = l.glyphs();
    float widest = 0;
    for (const TextLayout::Line& line : l.lines()) {
        float run = 0, inked = 0;  // the run so far, and up to its last non-space
        char32_t previous = 0;
        for (std::size_t k = line.first_glyph; k < line.first_glyph + line.glyph_count; ++k) {
            std::size_t at = glyphs[k].byte;
            const char32_t c = utf8_decode(text, at);
            if (k > line.first_glyph && break_between(previous, c)) run = inked = 0;
            run += glyphs[k].advance;
            if (!is_space(c)) inked = run;
            widest = std::max(widest, inked);
            previous = c;
        }
    }
    return widest;
}

TextLayout TextEngine::layout(std::string_view text, const TextStyle& style, const TextBox& box) {
    // Elements ask for the same layout many times (natural size, height for width, paint).
    LayoutCache::make_key(impl_->layout_key, text, style, box);
    if (const TextLayout* cached = impl_->layouts.find(impl_->layout_key)) return *cached;

    auto out = std::make_shared<TextLayout::Data>();
    FaceChain& chain = impl_->chain(*source_, style);
    const std::shared_ptr<const FontFace> primary = chain.primary(*source_);
    const LineMetrics metrics = line_metrics(primary.get(), style.size);
    Itemiser itemiser(*source_, chain, primary != nullptr, style, out->fonts);

    std::vector<Item> items = itemiser.items(text);
    kern(items, out->fonts, style.size);
    std::vector<Range> lines = break_lines(items, box);
    const std::vector<char> cut = elide_lines(lines, items, box, metrics.line_height);
    std::optional<Item> ellipsis;
    if (primary && std::find(cut.begin(), cut.end(), 1) != cut.end())
        ellipsis = itemiser.item(ELLIPSIS, std::uint32_t(text.size()));
    Placement placed = place_lines(text, items, lines, cut, ellipsis, metrics, box);
    align_lines(placed, box);

    out->text = std::string(text);
    out->style = style;
    out->cache = impl_->cache;
    out->ascent = metrics.ascent;
    out->descent = metrics.descent;
    out->line_height = metrics.line_height;
    out->width = placed.width;
    out->height = metrics.line_height * float(lines.size());
    out->elided = placed.elided;
    out->glyphs = std::move(placed.glyphs);
    out->lines = std::move(placed.lines);
    const TextLayout layout(std::move(out));
    impl_->layouts.add(impl_->layout_key, layout);
    return layout;
}

}  // namespace toolkit
