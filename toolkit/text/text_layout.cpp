#include "toolkit/text/text_layout.hpp"

namespace toolkit {

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(const TextLayout&) = default;
TextLayout& TextLayout::operator=(const TextLayout&) = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;
float TextLayout::caret_x(std::size_t) const { return 0; }
std::size_t TextLayout::offset_at(float, float) const { return 0; }
std::shared_ptr<const GlyphBitmap> TextLayout::bitmap(const Glyph&, float, float) const { return nullptr; }

}  // namespace toolkit
