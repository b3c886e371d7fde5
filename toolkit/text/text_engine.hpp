#pragma once
// The text engine: font selection with per-glyph fallback, layout, measurement and the glyph cache.

#include <cstddef>
#include <memory>
#include <string_view>

#include "toolkit/text/font_source.hpp"
#include "toolkit/text/text_layout.hpp"

namespace toolkit {

class TextEngine {
public:
    explicit TextEngine(std::shared_ptr<FontSource> source);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Lays out UTF-8 text in a box: kerning, wrapping, elision and alignment. Recent layouts are
    // kept, so asking again for the same text, style and box is cheap.
    TextLayout layout(std::string_view text, const TextStyle& style, const TextBox& box = {});
    // Width and height of the text on one line (its natural size).
    struct Extent {
        float width = 0, height = 0;
    };
    Extent natural_size(std::string_view text, const TextStyle& style);
    // Height of the text wrapped at words within `width`.
    float height_for_width(std::string_view text, const TextStyle& style, float width);
    // Width of the widest line when the text wraps at every break opportunity.
    float min_wrap_width(std::string_view text, const TextStyle& style);

    // Bounds the glyph cache (least recently used glyphs go first).
    void set_glyph_cache_limit(std::size_t bytes);
    struct Stats {
        std::size_t faces_opened = 0;
        std::size_t cached_glyphs = 0;
        std::size_t cache_bytes = 0;
    };
    Stats stats() const;

    FontSource& source() { return *source_; }

private:
    struct Impl;
    std::shared_ptr<FontSource> source_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace toolkit
