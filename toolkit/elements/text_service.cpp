#include "toolkit/elements/text_service.hpp"

#include <algorithm>
#include <cmath>

namespace toolkit {
namespace {
TextService* installed = nullptr;

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Code point at `i` and its length (invalid bytes count as one character).
char32_t decode(std::string_view s, std::size_t i, std::size_t& len) {
    const auto c = static_cast<unsigned char>(s[i]);
    len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + len > s.size()) len = 1;
    if (len == 1) return c;
    char32_t cp = c & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

float advance(char32_t cp, float size) { return cp >= 0x1100 ? size : size * 0.5f; }
}  // namespace

TextService& TextService::current() {
    static FixedTextService fallback;
    return installed ? *installed : fallback;
}
void TextService::set_current(TextService* service) { installed = service; }

Size FixedTextService::natural_size(std::string_view text, const FontSpec& font) {
    float w = 0;
    for (std::size_t i = 0, len = 0; i < text.size(); i += len) w += advance(decode(text, i, len), font.size);
    return {w, font.size * 1.25f};
}

float FixedTextService::height_for_width(std::string_view text, const FontSpec& font, float width) {
    // Greedy word wrap at spaces.
    int lines = 1;
    float line = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        const float word = natural_size(text.substr(i, end - i), font).width;
        const float space = font.size * 0.5f;
        if (line > 0 && line + space + word > width) {
            ++lines;
            line = word;
        } else {
            line += (line > 0 ? space : 0) + word;
        }
        i = end + 1;
    }
    return float(lines) * font.size * 1.25f;
}

float FixedTextService::min_wrap_width(std::string_view text, const FontSpec& font) {
    // The widest word, as height_for_width breaks only at spaces.
    float widest = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        widest = std::max(widest, natural_size(text.substr(i, end - i), font).width);
        i = end + 1;
    }
    return widest;
}

float FixedTextService::caret_x(std::string_view text, const FontSpec& font, std::size_t offset) {
    return natural_size(text.substr(0, std::min(offset, text.size())), font).width;
}

std::size_t FixedTextService::offset_at(std::string_view text, const FontSpec& font, float x) {
    float pen = 0;
    for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
        const float a = advance(decode(text, i, len), font.size);
        if (x < pen + a / 2) return i;
        pen += a;
    }
    return text.size();
}

namespace utf8 {
std::size_t boundary_at_or_after(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    while (offset < text.size() && is_continuation(static_cast<unsigned char>(text[offset]))) ++offset;
    return offset;
}
std::size_t next(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    return boundary_at_or_after(text, offset + 1);
}
std::size_t previous(std::string_view text, std::size_t offset) {
    if (offset == 0) return 0;
    offset = std::min(offset, text.size()) - 1;
    while (offset > 0 && is_continuation(static_cast<unsigned char>(text[offset]))) --offset;
    return offset;
}
}  // namespace utf8

}  // namespace toolkit
