/*
 * Quotes the executable path so spaces survive, appends the tray flag when asked, and returns
 * nothing for an empty path.
 */
#include "win/run_command.hpp"

namespace shadeloom {

std::optional<std::u16string> run_command(std::u16string_view exe_path, bool with_tray) {
    if (exe_path.empty()) {
        return std::nullopt;
    }
    std::u16string data = u"\"";
    data.append(exe_path);
    data.push_back(u'"');
    if (with_tray) {
        data.append(u" --tray");
    }
    return data;
}

}  // namespace shadeloom
