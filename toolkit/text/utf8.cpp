#include "toolkit/text/utf8.hpp"

namespace toolkit {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

struct Sequence {
    char32_t code_point = REPLACEMENT;
    // Well-formed: its length. Ill-formed: the length of its maximal subpart, the longest start
    // of a well-formed sequence (at least 1), which one U+FFFD replaces.
    std::size_t length = 1;
    bool valid = false;
};

// The sequence at `offset`, which must be below text.size().
Sequence scan(std::string_view text, std::size_t offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    if (lead < 0x80) return {lead, 1, true};
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {};
    }
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const std::size_t at = offset + i;
        if (at >= text.size() || byte(at) < low || byte(at) > high) return {REPLACEMENT, i, false};
        c = (c << 6) | (byte(at) & 0x3F);
        low = 0x80, high = 0xBF;
    }
    return {c, length, true};
}

// Writes one or two units at `out` and returns how many.
std::size_t put_utf16(char16_t* out, char32_t c) {
    if (c < 0x10000) {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    c -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return 2;
}

template <bool STRICT>
std::optional<std::string> from_utf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (STRICT) return std::nullopt;
            c = REPLACEMENT;
        }
        utf8_append(out, c);
    }
    return out;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Sequence s = scan(text, i);
        if (!s.valid) return false;
        i += s.length;
    }
    return true;
}

char32_t utf8_decode(std::string_view text, std::size_t& offset) {
    const Sequence s = scan(text, offset);
    offset += s.length;
    return s.code_point;
}

void utf8_append(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = REPLACEMENT;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::size_t utf8_next(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    utf8_decode(text, offset);
    return offset;
}

std::size_t utf8_start(std::string_view text, std::size_t offset) {
    // A sequence is at most four bytes, and only its first byte is no continuation byte.
    std::size_t lead = offset;
    while (lead > 0 && offset - lead < 3 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    std::size_t end = lead;
    utf8_decode(text, end);
    return end > offset ? lead : offset;
}

std::size_t utf8_prev(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    return offset == 0 ? 0 : utf8_start(text, offset - 1);
}

std::size_t utf8_to_utf16(std::string_view utf8, char16_t* out) {
    // Never more units than bytes: a four-byte sequence gives two, every other reading one.
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Sequence s = scan(utf8, i);
        n += put_utf16(out + n, s.code_point);
        i += s.length;
    }
    return n;
}

std::u16string utf8_to_utf16(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');
    out.resize(utf8_to_utf16(utf8, out.data()));
    return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) { return *from_utf16<false>(utf16); }

std::optional<std::string> utf16_to_utf8_strict(std::u16string_view utf16) { return from_utf16<true>(utf16); }

}  // namespace toolkit
