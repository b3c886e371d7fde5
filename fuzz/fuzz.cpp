/*
 * Shared helpers for the fuzz targets. A broken property prints its place and aborts. A strict
 * UTF-8 check decodes each sequence from its lead byte and then rejects overlong, surrogate and
 * out-of-range code points. Input reads fields from the front of the data and returns 0 or empty
 * text, never an error, once the data runs out.
 */
#include "fuzz/fuzz.hpp"

#include <cstdio>
#include <cstdlib>

namespace shadeloom::fuzz {

void property_failed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
    std::fflush(stderr);
    // The message is flushed first, because abort need not flush streams, and a runner would
    // otherwise lose the place of the failure.
    std::abort();
}

bool valid_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned lead = *p++;
        if (lead < 0x80) continue;
        int extra;
        std::uint32_t cp;
        // Lead bytes 0xC0 and 0xC1 are left out, since they can only begin overlong two-byte
        // forms.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, cp = lead & 0x07;
        } else {
            return false;
        }
        if (end - p < extra) return false;
        for (int i = 0; i < extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        p += extra;
        // This is the smallest code point each length may carry. For example, E0 80 80 decodes to
        // 0, below 0x800, so it is rejected as overlong.
        const std::uint32_t min = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    }
    return true;
}

std::uint8_t Input::byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
}

std::string_view Input::line() {
    const std::size_t end = rest_.find('\n');
    const std::string_view text = rest_.substr(0, end);
    // Given "ab\ncd", this returns "ab" and leaves "cd". Without a line feed it returns everything
    // and leaves nothing.
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return text;
}

}  // namespace shadeloom::fuzz
