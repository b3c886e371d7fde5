// The language-file reader on arbitrary bytes. A file it accepts must have been
// UTF-8, and what it keeps must be UTF-8 texts under "table.key" keys, never meta's.

#include "fuzz/fuzz.hpp"
#include "i18n/i18n.hpp"

using namespace shadeloom;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Language> lang = load_language("xx", text);
    if (!lang) return 0;

    FUZZ_CHECK(fuzz::valid_utf8(text));
    FUZZ_CHECK(lang->code == "xx");
    FUZZ_CHECK(fuzz::valid_utf8(lang->name));
    FUZZ_CHECK(fuzz::valid_utf8(lang->font));
    for (const auto& [key, value] : lang->texts) {
        FUZZ_CHECK(key.find('.') != std::string::npos);
        FUZZ_CHECK(!key.starts_with("meta."));
        FUZZ_CHECK(fuzz::valid_utf8(key));
        FUZZ_CHECK(fuzz::valid_utf8(value));
    }
    return 0;
}
