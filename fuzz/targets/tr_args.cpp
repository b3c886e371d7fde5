// tr_args with an arbitrary text, name and value. The result must be the text
// cut at each "{name}" (left to right, no overlaps) and joined with the value:
// nothing the value forms, alone or with what follows it, is replaced again.
//
// Input: the name, a line feed, the value, a line feed, then the text.

#include "fuzz/fuzz.hpp"
#include "i18n/i18n.hpp"

using namespace shadeloom;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::string_view name = in.line();
    const std::string_view value = in.line();
    const std::string_view text = in.rest();

    LanguageSet set;
    set.languages.push_back(Language{"en", "English", "", {{"k.text", std::string(text)}}});
    const std::string out = tr_args(set, "k.text", name, value);

    std::string pattern;
    pattern.reserve(name.size() + 2);
    pattern.append(1, '{').append(name).append(1, '}');
    std::string expected;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(pattern, pos)) != std::string_view::npos; pos = hit + pattern.size()) {
        expected.append(text.substr(pos, hit - pos)).append(value);
    }
    expected.append(text.substr(pos));
    FUZZ_CHECK(out == expected);
    return 0;
}
