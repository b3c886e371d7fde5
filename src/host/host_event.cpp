#include "host/host_event.hpp"

namespace shadeloom {

std::optional<HostEvent> host_event_for_menu_command(int command) {
    if (command < 1 || command > 3) {
        return std::nullopt;
    }
    return static_cast<HostEvent>(command + 1);
}

std::u16string cut_tray_tip(std::u16string_view tip) {
    constexpr std::size_t MAX_UNITS = 127;
    if (tip.size() <= MAX_UNITS) {
        return std::u16string(tip);
    }
    std::size_t n = MAX_UNITS;
    if (tip[n - 1] >= 0xD800 && tip[n - 1] <= 0xDBFF) {
        --n;
    }
    return std::u16string(tip.substr(0, n));
}

std::string escape_menu_label(std::string_view label) {
    std::string out;
    out.reserve(label.size());
    for (char ch : label) {
        out.push_back(ch);
        if (ch == '&') {
            out.push_back('&');
        }
    }
    return out;
}

InstanceRole instance_role(bool got_handle, std::uint32_t last_error) {
    if (got_handle) {
        return last_error == LAST_ERROR_ALREADY_EXISTS ? InstanceRole::Other : InstanceRole::Only;
    }
    // A first instance run elevated or by another account: the name exists but this user may
    // not open it. Running on would write both files beside it and lose whichever saves first.
    return last_error == LAST_ERROR_ACCESS_DENIED ? InstanceRole::Other : InstanceRole::Only;
}

}  // namespace shadeloom
