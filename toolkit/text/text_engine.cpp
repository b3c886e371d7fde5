#include "toolkit/text/text_engine.hpp"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <unordered_map>

#include "toolkit/text/detail/glyph_cache.hpp"
#include "toolkit/text/utf8.hpp"

namespace toolkit {

namespace {

constexpr std::size_t DEFAULT_CACHE_BYTES = 2u << 20;
constexpr std::size_t LAYOUT_CACHE_ENTRIES = 256;
constexpr char32_t ELLIPSIS = 0x2026;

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

bool is_space(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// A line may break between `a` and `b`: after spaces, and around CJK characters.
bool break_between(char32_t a, char32_t b) {
    if (is_space(b)) return false;
    if (is_space(a)) return true;
    return (breaks_around(a) || breaks_around(b)) && !no_break_before(b) && !no_break_after(a);
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

// Synthetic bold strength in em for a face lighter than wanted (none under 200 weight units).
float embolden_for(int wanted, int face_weight) {
    int diff = wanted - face_weight;
    if (diff < 200) return 0;
    return 0.04f * float(diff) / 300.0f;
}

}  // namespace

struct TextEngine::Impl {
    std::shared_ptr<detail::GlyphCache> cache = std::make_shared<detail::GlyphCache>(DEFAULT_CACHE_BYTES);

    // The faces tried for one family and weight: the family, then the fallbacks, then a system search.
    struct Chain {
        std::vector<std::string> families;
        std::vector<std::shared_ptr<const FontFace>> faces;
        std::vector<bool> tried;
        std::unordered_map<char32_t, std::shared_ptr<const FontFace>> picks;
        std::shared_ptr<const FontFace> primary;
        bool primary_known = false;
    };
    std::map<std::pair<std::string, int>, Chain> chains;

    struct CachedLayout {
        std::string key;
        TextLayout layout;
    };
    std::list<CachedLayout> layouts;
    std::unordered_map<std::string, std::list<CachedLayout>::iterator> layout_index;

    Chain& chain(FontSource& source, const TextStyle& style) {
        auto key = std::make_pair(lower(style.family), style.weight);
        auto it = chains.find(key);
        if (it != chains.end()) return it->second;
        Chain c;
        c.families.push_back(style.family);
        for (std::string& f : source.fallback_families()) {
            if (lower(f) != key.first) c.families.push_back(std::move(f));
        }
        c.faces.resize(c.families.size());
        c.tried.resize(c.families.size());
        return chains.emplace(key, std::move(c)).first->second;
    }

    const std::shared_ptr<const FontFace>& face_at(FontSource& source, Chain& c, std::size_t i, int weight) {
        if (!c.tried[i]) {
            c.tried[i] = true;
            c.faces[i] = source.face(c.families[i], weight);
        }
        return c.faces[i];
    }

    // The first available face of the chain: its metrics are the text's line metrics.
    std::shared_ptr<const FontFace> primary(FontSource& source, Chain& c, int weight) {
        if (!c.primary_known) {
            c.primary_known = true;
            for (std::size_t i = 0; i < c.families.size() && !c.primary; ++i) c.primary = face_at(source, c, i, weight);
        }
        return c.primary;
    }

    // The face that draws `ch`; faces later in the chain are opened only when a glyph needs them.
    std::shared_ptr<const FontFace> pick(FontSource& source, Chain& c, char32_t ch, int weight) {
        auto p = primary(source, c, weight);
        if (!p) return nullptr;
        if (p->has_glyph(ch)) return p;
        auto it = c.picks.find(ch);
        if (it != c.picks.end()) return it->second;
        std::shared_ptr<const FontFace> found;
        for (std::size_t i = 0; i < c.families.size() && !found; ++i) {
            const auto& f = face_at(source, c, i, weight);
            if (f && f->has_glyph(ch)) found = f;
        }
        if (!found) found = source.face_for(ch, weight);
        if (!found) found = p;  // the primary face's missing-glyph box
        c.picks.emplace(ch, found);
        return found;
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
    std::string key(text);
    key += '\0';
    key += style.family;
    for (float v : {style.size, float(style.weight), box.width, box.height, float(box.wrap), float(box.elide),
                    float(box.align), float(box.valign)}) {
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    auto& im = *impl_;
    if (auto it = im.layout_index.find(key); it != im.layout_index.end()) {
        im.layouts.splice(im.layouts.begin(), im.layouts, it->second);
        return it->second->layout;
    }

    TextLayout out;
    out.text_ = std::string(text);
    out.style_ = style;
    out.cache_ = im.cache;
    const float size = style.size;
    Impl::Chain& chain = im.chain(*source_, style);
    auto primary = im.primary(*source_, chain, style.weight);
    if (primary) {
        out.ascent_ = primary->ascent() * size;
        out.descent_ = primary->descent() * size;
        out.line_height_ = (primary->ascent() + primary->descent() + primary->line_gap()) * size;
    }
    const float half_gap = primary ? primary->line_gap() * size / 2 : 0;

    // Characters with their faces, glyphs and advances.
    struct Item {
        char32_t c;
        std::uint32_t byte;
        std::uint16_t font;
        std::uint32_t glyph;
        float advance;
        bool space, newline, skip;
    };
    std::map<const FontFace*, std::uint16_t> font_index;
    auto font_of = [&](const std::shared_ptr<const FontFace>& f) -> std::uint16_t {
        auto it = font_index.find(f.get());
        if (it != font_index.end()) return it->second;
        auto idx = std::uint16_t(out.fonts_.size());
        out.fonts_.push_back({f, embolden_for(style.weight, f->weight())});
        font_index.emplace(f.get(), idx);
        return idx;
    };
    auto make_item = [&](char32_t c, std::uint32_t byte) {
        Item it{c, byte, 0, 0, 0, is_space(c), c == '\n', ignorable(c)};
        if (it.newline || it.skip || !primary) return it;
        auto face = im.pick(*source_, chain, c == '\t' ? U' ' : c, style.weight);
        it.font = font_of(face);
        it.glyph = face->glyph_index(c == '\t' ? U' ' : c);
        it.advance = (face->advance(it.glyph) + out.fonts_[it.font].embolden) * size;
        return it;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t at = i;
        char32_t c = utf8_decode(text, i);
        items.push_back(make_item(c, std::uint32_t(at)));
    }
    // Kerning between neighbours drawn from one face.
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        Item &a = items[i], &b = items[i + 1];
        if (a.skip || b.skip || a.newline || b.newline || a.font != b.font || out.fonts_.empty()) continue;
        a.advance += out.fonts_[a.font].face->kerning(a.glyph, b.glyph) * size;
    }

    // Lines: [begin, end) item ranges, broken at newlines and, when wrapping, at break opportunities.
    struct Range {
        std::size_t b, e;
    };
    std::vector<Range> ranges;
    const bool wrap = box.wrap == TextWrap::word && box.width >= 0;
    const float limit = box.width + 0.01f;
    std::size_t i = 0;
    const std::size_t n = items.size();
    if (n == 0) ranges.push_back({0, 0});
    while (i < n) {
        float x = 0;
        std::size_t last_break = 0;
        std::size_t j = i;
        bool ended = false;
        for (; j < n; ++j) {
            const Item& it = items[j];
            if (it.newline) {
                ranges.push_back({i, j});
                i = j + 1;
                if (i == n) ranges.push_back({n, n});  // a final newline starts an empty line
                ended = true;
                break;
            }
            if (wrap && !it.space && j > i && x + it.advance > limit) {
                std::size_t cut = last_break > i ? last_break : j;
                ranges.push_back({i, cut});
                i = cut;
                while (i < n && items[i].space) ++i;  // spaces at a wrap vanish
                ended = true;
                break;
            }
            x += it.advance;
            if (j + 1 < n) {
                if (break_between(it.c, items[j + 1].c)) last_break = j + 1;
            }
        }
        if (!ended) {
            ranges.push_back({i, n});
            i = n;
        }
    }

    auto width_of = [&](std::size_t b, std::size_t e) {
        while (e > b && items[e - 1].space) --e;  // trailing spaces take no room
        float w = 0;
        for (std::size_t k = b; k < e; ++k) w += items[k].advance;
        return w;
    };

    // Elision: the lines that fit, the last of them cut and ended with an ellipsis.
    std::size_t max_lines = ranges.size();
    const bool elide = box.elide == TextElide::end && box.width >= 0;
    if (elide && box.height >= 0 && out.line_height_ > 0)
        max_lines = std::max<std::size_t>(1, std::size_t(std::floor((box.height + 0.01f) / out.line_height_)));
    std::vector<char> elide_line(ranges.size(), 0);
    if (ranges.size() > max_lines) {
        ranges.resize(max_lines);
        elide_line.resize(max_lines);
        // The last visible line runs on to the end of its paragraph, then is cut.
        std::size_t e = ranges.back().e;
        while (e < n && !items[e].newline) ++e;
        ranges.back().e = e;
        elide_line.back() = 1;
    }
    if (elide) {
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            if (width_of(ranges[k].b, ranges[k].e) > limit) elide_line[k] = 1;
        }
    }
    Item ellipsis{};
    if (std::find(elide_line.begin(), elide_line.end(), 1) != elide_line.end())
        ellipsis = make_item(ELLIPSIS, std::uint32_t(text.size()));

    // Glyphs and line boxes.
    const float line_h = out.line_height_;
    const float total_h = line_h * float(ranges.size());
    float top0 = 0;
    if (box.height >= 0) {
        if (box.valign == TextVAlign::center) top0 = (box.height - total_h) / 2;
        if (box.valign == TextVAlign::bottom) top0 = box.height - total_h;
    }
    std::vector<float> widths;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        Range r = ranges[k];
        std::size_t shown_end = r.e;
        bool cut = elide_line[k] != 0;
        // A box narrower than the ellipsis shows an empty line rather than spill out of it.
        const bool mark = cut && ellipsis.advance <= box.width + 0.01f;
        if (cut) {
            float room = box.width - ellipsis.advance;
            float x = 0;
            shown_end = r.b;
            while (shown_end < r.e && x + items[shown_end].advance <= room + 0.01f) x += items[shown_end++].advance;
            while (shown_end > r.b && items[shown_end - 1].space) --shown_end;
            out.elided_ = true;
        }
        TextLayout::Line line{};
        line.begin = r.b < n ? items[r.b].byte : text.size();
        line.end = r.e < n ? items[r.e].byte : text.size();
        line.top = top0 + line_h * float(k);
        line.baseline = line.top + half_gap + out.ascent_;
        line.first_glyph = out.glyphs_.size();
        float x = 0;
        for (std::size_t m = r.b; m < shown_end; ++m) {
            const Item& it = items[m];
            if (it.newline) continue;
            out.glyphs_.push_back({it.font, it.glyph, x, line.baseline, it.skip ? 0.0f : it.advance, it.byte});
            x += it.skip ? 0 : it.advance;
        }
        if (mark && primary) {
            std::uint32_t byte = shown_end < n ? items[shown_end].byte : std::uint32_t(text.size());
            out.glyphs_.push_back({ellipsis.font, ellipsis.glyph, x, line.baseline, ellipsis.advance, byte});
            x += ellipsis.advance;
            line.width = x;
        } else {
            line.width = width_of(r.b, shown_end);
        }
        line.glyph_count = out.glyphs_.size() - line.first_glyph;
        out.width_ = std::max(out.width_, line.width);
        out.lines_.push_back(line);
    }
    out.height_ = total_h;

    // Horizontal alignment within the box (or within the widest line when unbounded).
    float box_w = box.width >= 0 ? box.width : out.width_;
    for (TextLayout::Line& line : out.lines_) {
        float dx = 0;
        if (box.align == TextAlign::center) dx = (box_w - line.width) / 2;
        if (box.align == TextAlign::right) dx = box_w - line.width;
        line.x = dx;
        for (std::size_t g = line.first_glyph; g < line.first_glyph + line.glyph_count; ++g) out.glyphs_[g].x += dx;
    }

    im.layouts.push_front({std::move(key), out});
    im.layout_index[im.layouts.front().key] = im.layouts.begin();
    if (im.layouts.size() > LAYOUT_CACHE_ENTRIES) {
        im.layout_index.erase(im.layouts.back().key);
        im.layouts.pop_back();
    }
    return out;
}

}  // namespace toolkit
