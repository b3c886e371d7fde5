#include <cstdlib>

#include "i18n/i18n.hpp"

namespace shadeloom {

// The POSIX locale variables ("ko_KR.UTF-8@euro") as a BCP 47 name ("ko-KR");
// the C locale names none.
std::optional<std::string> user_locale_name() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        std::string name(value);
        name = name.substr(0, name.find_first_of(".@"));
        if (name.empty() || name == "C" || name == "POSIX") {
            return std::nullopt;
        }
        for (char& c : name) {
            if (c == '_') {
                c = '-';
            }
        }
        return name;
    }
    return std::nullopt;
}

}  // namespace shadeloom
