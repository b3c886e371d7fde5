#pragma once
// The seam elements measure text through (natural size, height for a width,
// caret positions). The text engine implements it; FixedTextService gives simple
// fixed-advance metrics for tests and for builds without fonts.

#include <cstddef>
#include <string_view>

#include "toolkit/elements/painter.hpp"

namespace toolkit {

class TextService {
public:
    virtual ~TextService() = default;
    // Width and height of the text on one line.
    virtual Size natural_size(std::string_view text, const FontSpec& font) = 0;
    // Height of the text wrapped at words within `width`.
    virtual float height_for_width(std::string_view text, const FontSpec& font, float width) = 0;
    // Narrowest width wrapped text fits without overflowing: its widest line when
    // every break opportunity is taken (the longest word, or one CJK character).
    virtual float min_wrap_width(std::string_view text, const FontSpec& font) = 0;
    // x of the caret before byte `offset` of single-line text.
    virtual float caret_x(std::string_view text, const FontSpec& font, std::size_t offset) = 0;
    // The caret stop (byte offset) nearest to `x` in single-line text.
    virtual std::size_t offset_at(std::string_view text, const FontSpec& font, float x) = 0;
    // How far below the top of a line its baseline lies.
    virtual float baseline(const FontSpec& font) = 0;

    // The service elements use (FixedTextService until one is installed).
    static TextService& current();
    static void set_current(TextService* service);
};

// Every character advances size × 0.5 (wide characters × 1); lines are size × 1.25.
class FixedTextService final : public TextService {
public:
    Size natural_size(std::string_view text, const FontSpec& font) override;
    float height_for_width(std::string_view text, const FontSpec& font, float width) override;
    float min_wrap_width(std::string_view text, const FontSpec& font) override;
    float caret_x(std::string_view text, const FontSpec& font, std::size_t offset) override;
    std::size_t offset_at(std::string_view text, const FontSpec& font, float x) override;
    float baseline(const FontSpec& font) override { return font.size; }
};

}  // namespace toolkit
