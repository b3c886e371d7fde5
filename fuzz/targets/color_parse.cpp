// parse_color on arbitrary bytes. A colour it finds must come back from its own
// hex texts and from its rgb() text, and every format must write it as UTF-8.

#include "color/color.hpp"
#include "fuzz/fuzz.hpp"

using namespace shadeloom;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Rgb> c = parse_color(text);
    if (!c) return 0;

    for (const bool upper : {false, true}) {
        for (const bool hash : {false, true}) {
            FUZZ_CHECK(parse_color(hex_string(*c, upper, hash)) == c);
        }
    }

    FormatSettings fs = default_format_settings();
    for (const bool upper : {false, true}) {
        fs.hex_upper = upper;
        for (const std::string_view id : FORMAT_ORDER) {
            const std::string out = format_color(*c, id, fs);
            FUZZ_CHECK(!out.empty());
            FUZZ_CHECK(fuzz::valid_utf8(out));
        }
        FUZZ_CHECK(parse_color(format_color(*c, "hex0x", fs)) == c);
    }
    FUZZ_CHECK(parse_color(format_color(*c, "rgb", fs)) == c);
    return 0;
}
