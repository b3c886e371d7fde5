// The library reader on arbitrary file bytes: the writer's text of whatever it
// reads must read back to the same two lists.

#include "fuzz/fuzz.hpp"
#include "settings/store.hpp"

using namespace shadeloom;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<Library> read = parse_library(bytes);
    if (!read) return 0;
    FUZZ_CHECK(fuzz::valid_utf8(bytes));

    const std::string text = library_to_toml(*read);
    FUZZ_CHECK(fuzz::valid_utf8(text));
    const std::optional<Library> again = parse_library(text);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->history == read->history);
    FUZZ_CHECK(again->favorites == read->favorites);
    return 0;
}
