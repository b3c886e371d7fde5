// format_color with an arbitrary colour and custom template: UTF-8 in gives
// UTF-8 out, each key adds at most 16 bytes, and text without a brace is kept.
//
// Input: red, green, blue, flags, then the template.

#include <algorithm>

#include "color/color.hpp"
#include "fuzz/fuzz.hpp"

using namespace shadeloom;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const Rgb c{in.byte(), in.byte(), in.byte()};
    const std::uint8_t flags = in.byte();
    FormatSettings fs = default_format_settings();
    fs.hex_upper = (flags & 1) != 0;
    fs.hex_hash = (flags & 2) != 0;
    fs.custom = std::string(in.rest());

    const std::string out = format_color(c, "custom", fs);
    const auto keys = static_cast<std::size_t>(std::count(fs.custom.begin(), fs.custom.end(), '{'));
    FUZZ_CHECK(out.size() <= fs.custom.size() + 16 * keys);
    if (fuzz::valid_utf8(fs.custom)) FUZZ_CHECK(fuzz::valid_utf8(out));
    if (keys == 0) FUZZ_CHECK(out == fs.custom);
    return 0;
}
