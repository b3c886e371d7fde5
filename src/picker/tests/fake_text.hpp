#pragma once
// A text painter without fonts: each character is a solid block, so sizes and
// positions show in images and stay identical on every platform.

#include <cmath>
#include <string>
#include <vector>

#include "picker/model.hpp"

namespace shadeloom::test {

struct DrawnText {
    std::int32_t x, top;
    std::uint32_t rgb;
    std::string text;
    std::int32_t px, weight;
};

struct FakeText {
    std::vector<DrawnText> drawn;
    // Set to force widths per weight (0: computed from the size).
    std::int32_t hex_width = 0, small_width = 0;

    static std::int32_t advance(std::int32_t px) { return static_cast<std::int32_t>(std::lround(px * 0.55)); }

    TextPainter painter() {
        TextPainter p;
        p.measure = [this](std::string_view text, std::int32_t px, std::int32_t weight) {
            const std::int32_t forced = weight == HEX_TEXT_WEIGHT ? hex_width : small_width;
            const std::int32_t w = forced ? forced : static_cast<std::int32_t>(text.size()) * advance(px);
            return TextExtent{w, static_cast<std::int32_t>(std::lround(px * 1.2))};
        };
        p.draw = [this](PixelBuffer out, std::int32_t x, std::int32_t top, std::uint32_t rgb, std::string_view text,
                        std::int32_t px, std::int32_t weight) {
            drawn.push_back(DrawnText{x, top, rgb, std::string(text), px, weight});
            const std::int32_t adv = advance(px);
            const std::int32_t y0 = top + static_cast<std::int32_t>(std::lround(px * 0.3));
            const std::int32_t y1 = top + static_cast<std::int32_t>(std::lround(px * 1.0));
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == ' ') continue;
                const std::int32_t x0 = x + static_cast<std::int32_t>(i) * adv;
                for (std::int32_t y = y0; y < y1; ++y) {
                    for (std::int32_t xx = x0; xx < x0 + adv - 1; ++xx) {
                        if (y >= 0 && y < out.height && xx >= 0 && xx < out.width) {
                            out.pixels[static_cast<std::size_t>(y) * out.width + xx] = rgb;
                        }
                    }
                }
            }
        };
        return p;
    }
};

}  // namespace shadeloom::test
