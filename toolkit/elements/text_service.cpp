#include "toolkit/elements/text_service.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/text/utf8.hpp"

namespace toolkit {
namespace {
TextService* installed = nullptr;

float advance(char32_t cp, float size) { return cp >= 0x1100 ? size : size * 0.5f; }
}  // namespace

TextService& TextService::current() {
    static FixedTextService fallback;
    return installed ? *installed : fallback;
}
void TextService::set_current(TextService* service) { installed = service; }

Size FixedTextService::natural_size(std::string_view text, const FontSpec& font) {
    float w = 0;
    for (std::size_t i = 0; i < text.size();) w += advance(utf8_decode(text, i), font.size);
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
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const float a = advance(utf8_decode(text, i), font.size);
        if (x < pen + a / 2) return start;
        pen += a;
    }
    return text.size();
}

}  // namespace toolkit
