#pragma once
// Windows only: faces of installed fonts through GDI, mapped read-only from the font file when its
// path is known, else copied with GetFontData (whole collections through the 'ttcf' tag).

#include <memory>

#include "toolkit/text/font_source.hpp"

namespace toolkit {

// The system's fonts; fallbacks are the UI fonts of the four languages and a symbol font, then any
// installed family whose cmap has the glyph (searched once per script and remembered).
std::shared_ptr<FontSource> make_gdi_font_source();

}  // namespace toolkit
