#pragma once
// Fonts from Debian packages (fonts-dejavu-core, fonts-wqy-microhei), registered like a system's.

#include <memory>

#include "toolkit/text/font_source.hpp"

namespace test_fonts {

inline constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* DEJAVU_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline constexpr const char* WQY = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

inline std::shared_ptr<toolkit::FileFontSource> source() {
    auto s = std::make_shared<toolkit::FileFontSource>();
    s->add("DejaVu Sans", 400, DEJAVU);
    s->add("DejaVu Sans", 700, DEJAVU_BOLD);
    s->add("DejaVu Sans Mono", 400, DEJAVU_MONO);
    s->add("WenQuanYi Micro Hei", 400, WQY, 0);
    s->set_fallback_families({"DejaVu Sans", "WenQuanYi Micro Hei"});
    s->set_monospace_fallback("DejaVu Sans Mono");  // Consolas and its kin
    return s;
}

}  // namespace test_fonts
