#pragma once
// Text styles, layout boxes and the laid-out text that Canvas::draw_text draws.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/text/font.hpp"

namespace toolkit {

// Font family, size in logical pixels and weight (400, 500, 600, 700).
struct TextStyle {
    std::string family;
    float size = 13;
    int weight = 400;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

enum class TextWrap { none, word };  // word: break at spaces and between CJK characters
enum class TextElide { none, end };  // end: cut the last line that fits and end it with "…"
enum class TextAlign { left, center, right };
enum class TextVAlign { top, center, bottom };

// The box text is laid out in; a negative width or height means unbounded.
struct TextBox {
    float width = -1, height = -1;
    TextWrap wrap = TextWrap::none;
    TextElide elide = TextElide::none;
    TextAlign align = TextAlign::left;
    TextVAlign valign = TextVAlign::top;
    friend bool operator==(const TextBox&, const TextBox&) = default;
};

namespace detail {
class GlyphCache;
}

// Text laid out in logical pixels relative to its box's top-left corner.
class TextLayout {
public:
    // A face used by the layout, with the synthetic emboldening it needs.
    struct Font {
        std::shared_ptr<const FontFace> face;
        float embolden = 0;  // extra stroke in em for synthetic bold
    };
    struct Glyph {
        std::uint16_t font;   // index into fonts()
        std::uint32_t id;     // glyph index in that face
        float x, baseline;    // pen position
        float advance;        // to the next pen position, kerning included
        std::uint32_t byte;   // byte offset of the character in the text
    };
    struct Line {
        std::size_t begin, end;  // byte range shown on this line (before elision)
        float x, top, baseline, width;
        std::size_t first_glyph, glyph_count;
    };

    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&);
    TextLayout& operator=(const TextLayout&);
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    const std::string& text() const { return data_->text; }
    const TextStyle& style() const { return data_->style; }
    // Width of the widest line and height of all lines (line height x line count).
    float width() const { return data_->width; }
    float height() const { return data_->height; }
    float line_height() const { return data_->line_height; }
    // Ascent and descent of the primary face at the style's size.
    float ascent() const { return data_->ascent; }
    float descent() const { return data_->descent; }
    bool elided() const { return data_->elided; }

    const std::vector<Font>& fonts() const { return data_->fonts; }
    const std::vector<Glyph>& glyphs() const { return data_->glyphs; }
    const std::vector<Line>& lines() const { return data_->lines; }

    // The x of the caret before the character at `byte_offset` on its line (clamped to the text).
    float caret_x(std::size_t byte_offset) const;
    // The caret stop nearest to (x, y).
    std::size_t offset_at(float x, float y = 0) const;

    // The coverage mask of glyph `g` at `scale`, its pen shifted right by `shift_x` device pixels
    // (quantised); cached, shared between layouts of one engine.
    std::shared_ptr<const GlyphBitmap> bitmap(const Glyph& g, float scale, float shift_x) const;

private:
    friend class TextEngine;
    // A layout never changes once made, so copies share it (the engine's cache hands out copies).
    struct Data {
        std::string text;
        TextStyle style;
        float width = 0, height = 0, line_height = 0, ascent = 0, descent = 0;
        bool elided = false;
        std::vector<Font> fonts;
        std::vector<Glyph> glyphs;
        std::vector<Line> lines;
        std::shared_ptr<detail::GlyphCache> cache;
    };
    explicit TextLayout(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> data_;  // never null
};

}  // namespace toolkit
