#include "toolkit/text/text_layout.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/text/detail/glyph_cache.hpp"

namespace toolkit {

TextLayout::TextLayout() {
    static const std::shared_ptr<const Data> empty = std::make_shared<const Data>();
    data_ = empty;
}
TextLayout::TextLayout(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(const TextLayout&) = default;
TextLayout& TextLayout::operator=(const TextLayout&) = default;
// A moved-from layout stays a valid copy: moving only saves a reference count.
TextLayout::TextLayout(TextLayout&& other) noexcept : data_(other.data_) {}
TextLayout& TextLayout::operator=(TextLayout&& other) noexcept {
    data_ = other.data_;
    return *this;
}

float TextLayout::caret_x(std::size_t offset) const {
    const Data& d = *data_;
    if (d.lines.empty()) return 0;
    offset = std::min(offset, d.text.size());
    for (std::size_t li = 0; li < d.lines.size(); ++li) {
        const Line& line = d.lines[li];
        if (offset > line.end && li + 1 < d.lines.size()) continue;
        float x = line.x;
        for (std::size_t i = line.first_glyph; i < line.first_glyph + line.glyph_count; ++i) {
            if (d.glyphs[i].byte >= offset) return d.glyphs[i].x;
            x = d.glyphs[i].x + d.glyphs[i].advance;
        }
        return x;
    }
    return 0;
}

std::size_t TextLayout::offset_at(float x, float y) const {
    const Data& d = *data_;
    if (d.lines.empty()) return 0;
    std::size_t li = 0;
    if (d.line_height > 0) {
        float row = std::floor((y - d.lines.front().top) / d.line_height);
        li = std::size_t(std::clamp(row, 0.0f, float(d.lines.size() - 1)));
    }
    const Line& line = d.lines[li];
    for (std::size_t i = line.first_glyph; i < line.first_glyph + line.glyph_count; ++i) {
        const Glyph& g = d.glyphs[i];
        if (x < g.x + g.advance / 2) return std::max<std::size_t>(g.byte, line.begin);
    }
    return line.end;
}

std::shared_ptr<const GlyphBitmap> TextLayout::bitmap(const Glyph& g, float scale, float shift_x) const {
    const Data& d = *data_;
    if (!d.cache || g.font >= d.fonts.size()) return nullptr;
    const Font& f = d.fonts[g.font];
    float px = d.style.size * scale;
    return d.cache->get(f.face, g.id, px, f.embolden * px, shift_x);
}

}  // namespace toolkit
