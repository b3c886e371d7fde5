// Text layout on arbitrary bytes and box widths: every offset it reports lies on
// a character boundary of the text (invalid bytes count one each), the caret
// mapping stays inside the text, and elided text is never wider than its box.
//
// Input: a width byte, a flags byte, then the text.

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "fuzz/fuzz.hpp"
#include "toolkit/text/font_source.hpp"
#include "toolkit/text/text_engine.hpp"
#include "toolkit/text/utf8.hpp"

using namespace toolkit;
namespace fuzz = shadeloom::fuzz;

namespace {

// Debian's fonts, as the text tests use them.
TextEngine* engine() {
    static TextEngine* e = [] () -> TextEngine* {
        const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        const char* wqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
        if (!std::filesystem::exists(dejavu) || !std::filesystem::exists(wqy)) return nullptr;
        auto source = std::make_shared<FileFontSource>();
        source->add("DejaVu Sans", 400, dejavu);
        source->add("WenQuanYi Micro Hei", 400, wqy, 0);
        source->set_fallback_families({"DejaVu Sans", "WenQuanYi Micro Hei"});
        return new TextEngine(source);
    }();
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TextEngine* e = engine();
    if (e == nullptr) return 0;
    fuzz::Input in(data, size);
    const std::uint8_t w = in.byte();
    const std::uint8_t flags = in.byte();
    const std::string_view text = in.rest().substr(0, 512);

    TextBox box;
    box.width = w == 255 ? -1.0f : static_cast<float>(w) / 2.0f;
    box.wrap = (flags & 1) ? TextWrap::word : TextWrap::none;
    box.elide = (flags & 2) ? TextElide::end : TextElide::none;
    box.align = static_cast<TextAlign>((flags >> 2) % 3);
    const TextStyle style{"DejaVu Sans", (flags & 16) ? 20.0f : 13.0f, 400};
    const TextLayout layout = e->layout(text, style, box);

    std::vector<bool> boundary(text.size() + 1, false);
    for (std::size_t pos = 0; pos < text.size();) {
        boundary[pos] = true;
        utf8_decode(text, pos);
    }
    boundary[text.size()] = true;

    for (const TextLayout::Line& line : layout.lines()) {
        FUZZ_CHECK(line.begin <= line.end && line.end <= text.size());
        FUZZ_CHECK(boundary[line.begin] && boundary[line.end]);
        FUZZ_CHECK(std::isfinite(line.width) && std::isfinite(line.x));
        FUZZ_CHECK(line.first_glyph + line.glyph_count <= layout.glyphs().size());
    }
    for (const TextLayout::Glyph& g : layout.glyphs()) {
        FUZZ_CHECK(g.byte < text.size() && boundary[g.byte]);
    }
    if (box.elide == TextElide::end && box.width >= 0 && box.wrap == TextWrap::none) {
        FUZZ_CHECK(layout.width() <= box.width + 0.01f);
    }
    for (float x : {-1e9f, -1.0f, 0.0f, 3.5f, box.width, 1e9f}) {
        for (float y : {-5.0f, 0.0f, 15.0f, 1e9f}) {
            const std::size_t offset = layout.offset_at(x, y);
            FUZZ_CHECK(offset <= text.size() && boundary[offset]);
        }
    }
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
        if (boundary[offset]) FUZZ_CHECK(std::isfinite(layout.caret_x(offset)));
    }
    return 0;
}
