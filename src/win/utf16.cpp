/*
 * Converts between UTF-8 and UTF-16 by hand. Each direction decodes one code point at a time,
 * replaces what cannot be decoded with U+FFFD, and passes the value to a small encoder for the
 * other form. The encoders assume a valid scalar value, which both decoders ensure before calling
 * them.
 */
#include "win/utf16.hpp"

#include <cstdint>

namespace shadeloom {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

void append_utf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        // Splits the 20 bits left after subtracting 0x10000: U+1F3A8 leaves 0xF3A8, giving 0xD83C
        // then 0xDFA8.
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // Two bytes cover U+0080 to U+07FF: U+00FC becomes 0xC3 0xBC.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view utf8) {
    std::u16string out;
    // Always enough: each UTF-8 byte yields at most one UTF-16 unit, and a four-byte sequence
    // yields two.
    out.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        const auto b0 = static_cast<std::uint8_t>(utf8[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF, and stray continuation bytes, keep len at 0 and
        // become one U+FFFD each.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2, cp = b0 & 0x1F, min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3, cp = b0 & 0x0F, min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4, cp = b0 & 0x07, min = 0x10000;
        }
        // A broken sequence is replaced as one unit up to the first byte that cannot continue it.
        std::size_t j = i + 1;
        bool ok = len > 0;
        for (int k = 1; ok && k < len; ++k, ++j) {
            if (j >= n || (static_cast<std::uint8_t>(utf8[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<std::uint8_t>(utf8[j]) & 0x3F);
        }
        // min rejects overlong forms and the middle range rejects surrogates; a complete but
        // invalid sequence is skipped whole, so E0 80 80 or ED A0 80 gives a single U+FFFD.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            ok = false;
        }
        append_utf16(out, ok ? cp : REPLACEMENT);
        // A sequence cut short resumes at the byte that broke it: E2 82 41 gives one U+FFFD, then
        // A.
        i = (len > 0) ? j : i + 1;
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // Only a high surrogate directly followed by a low one forms a pair; 0xD83C 0xDFA8 gives
        // U+1F3A8 and the low unit is consumed with it.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = REPLACEMENT;
        }
        append_utf8(out, cp);
    }
    return out;
}

}  // namespace shadeloom
