// The language-file reader on arbitrary bytes. A file it accepts must have been
// UTF-8; each text it keeps must be a string entry of a top-level table other
// than meta, under the table's name, a point and the key, and each such entry
// must have given a text under that key.

#include <toml++/toml.h>

#include "fuzz/fuzz.hpp"
#include "i18n/i18n.hpp"

using namespace shadeloom;

namespace {

// Whether a top-level table other than meta holds `text` as a string entry whose
// key, after the table's name and a point, makes up `key`.
bool has_source(const toml::table& document, std::string_view key, const std::string& text) {
    for (auto&& [name, node] : document) {
        const toml::table* table = node.as_table();
        if (table == nullptr || name.str() == "meta" || !key.starts_with(name.str()) ||
            key.size() <= name.str().size() || key[name.str().size()] != '.') {
            continue;
        }
        const toml::node* entry = table->get(key.substr(name.str().size() + 1));
        if (entry != nullptr && entry->is_string() && entry->as_string()->get() == text) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Language> lang = load_language("xx", text);
    if (!lang) return 0;

    FUZZ_CHECK(fuzz::valid_utf8(text));
    FUZZ_CHECK(lang->code == "xx");
    FUZZ_CHECK(fuzz::valid_utf8(lang->name));
    FUZZ_CHECK(fuzz::valid_utf8(lang->font));
    const toml::parse_result document = toml::parse(text);
    FUZZ_CHECK(document.succeeded());
    for (const auto& [key, value] : lang->texts) {
        FUZZ_CHECK(fuzz::valid_utf8(key));
        FUZZ_CHECK(fuzz::valid_utf8(value));
        FUZZ_CHECK(has_source(document.table(), key, value));
    }
    for (auto&& [name, node] : document.table()) {
        const toml::table* table = node.as_table();
        if (table == nullptr || name.str() == "meta") continue;
        for (auto&& [key, value] : *table) {
            if (!value.is_string()) continue;
            std::string full(name.str());
            full.append(1, '.').append(key.str());
            FUZZ_CHECK(lang->texts.contains(full));
        }
    }
    return 0;
}
