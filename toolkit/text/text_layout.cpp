#include "toolkit/text/text_layout.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/text/detail/glyph_cache.hpp"

namespace toolkit {

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(const TextLayout&) = default;
TextLayout& TextLayout::operator=(const TextLayout&) = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

float TextLayout::caret_x(std::size_t offset) const {
    if (lines_.empty()) return 0;
    offset = std::min(offset, text_.size());
    for (std::size_t li = 0; li < lines_.size(); ++li) {
        const Line& line = lines_[li];
        if (offset > line.end && li + 1 < lines_.size()) continue;
        float x = line.x;
        for (std::size_t i = line.first_glyph; i < line.first_glyph + line.glyph_count; ++i) {
            if (glyphs_[i].byte >= offset) return glyphs_[i].x;
            x = glyphs_[i].x + glyphs_[i].advance;
        }
        return x;
    }
    return 0;
}

std::size_t TextLayout::offset_at(float x, float y) const {
    if (lines_.empty()) return 0;
    std::size_t li = 0;
    if (line_height_ > 0) {
        float row = std::floor((y - lines_.front().top) / line_height_);
        li = std::size_t(std::clamp(row, 0.0f, float(lines_.size() - 1)));
    }
    const Line& line = lines_[li];
    for (std::size_t i = line.first_glyph; i < line.first_glyph + line.glyph_count; ++i) {
        const Glyph& g = glyphs_[i];
        if (x < g.x + g.advance / 2) return std::max<std::size_t>(g.byte, line.begin);
    }
    return line.end;
}

std::shared_ptr<const GlyphBitmap> TextLayout::bitmap(const Glyph& g, float scale, float shift_x) const {
    if (!cache_ || g.font >= fonts_.size()) return nullptr;
    const Font& f = fonts_[g.font];
    float px = style_.size * scale;
    return cache_->get(f.face, g.id, px, f.embolden * px, shift_x);
}

}  // namespace toolkit
