#include <windows.h>

#include <array>

#include "i18n/i18n.hpp"

namespace shadeloom {

std::optional<std::string> user_locale_name() {
    std::array<wchar_t, LOCALE_NAME_MAX_LENGTH> buffer{};
    const int returned = GetUserDefaultLocaleName(buffer.data(), static_cast<int>(buffer.size()));
    // wchar_t is UTF-16 here; copy rather than alias it as char16_t.
    std::array<char16_t, LOCALE_NAME_MAX_LENGTH> units{};
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        units[i] = static_cast<char16_t>(buffer[i]);
    }
    return locale_name_from_buffer(units.data(), units.size(), returned);
}

}  // namespace shadeloom
