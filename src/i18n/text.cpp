#include "i18n/text.hpp"

#include "toolkit/text/utf8.hpp"

namespace shadeloom::detail {

std::optional<std::string> path_text(const std::filesystem::path& path) {
#ifdef _WIN32
    // Windows names are UTF-16 and may hold unpaired surrogates.
    const std::wstring& native = path.native();
    const std::u16string units(native.begin(), native.end());
    return toolkit::utf16_to_utf8_strict(units);
#else
    const std::string& native = path.native();
    if (!toolkit::is_valid_utf8(native)) {
        return std::nullopt;
    }
    return native;
#endif
}

}  // namespace shadeloom::detail
