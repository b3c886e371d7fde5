#include "toolkit/text/gdi_font_source.hpp"

namespace toolkit {
std::shared_ptr<FontSource> make_gdi_font_source() { return nullptr; }
}  // namespace toolkit
