#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/backends/win32/handles.hpp"
#include "win/run_command.hpp"
#include "win/startup_approved.hpp"
#include "win/winutil.hpp"

namespace shadeloom {

namespace {

constexpr const wchar_t* RUN_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* RUN_VALUE = L"Shadeloom";
// Not part of the documented API, but the store that Task Manager, the Settings app and
// Explorer's sign-in start all share.
constexpr const wchar_t* APPROVED_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
static_assert(REG_BINARY == REGISTRY_BINARY);

bool marked_disabled() {
    DWORD type = 0, size = 0;
    constexpr DWORD flags = RRF_RT_ANY | RRF_NOEXPAND;
    if (RegGetValueW(HKEY_CURRENT_USER, APPROVED_KEY, RUN_VALUE, flags, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::vector<std::uint8_t> data(size);
    if (RegGetValueW(HKEY_CURRENT_USER, APPROVED_KEY, RUN_VALUE, flags, &type, data.data(), &size) != ERROR_SUCCESS)
        return false;
    data.resize(size);
    return startup_approved_disabled(type, data);
}

std::optional<std::u16string> command_for_this_program(bool with_tray) {
    const std::wstring path = executable_path();
    return run_command(std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()), with_tray);
}

DWORD size_in_bytes(const std::u16string& data) { return static_cast<DWORD>((data.size() + 1) * sizeof(char16_t)); }

}  // namespace

std::wstring executable_path() {
    // Paths can exceed MAX_PATH; the buffer grows until the whole path fits.
    std::wstring buffer(MAX_PATH, L'\0');
    while (buffer.size() <= 32768 * 2) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return {};
        }
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

void set_autostart(bool enable, bool with_tray) {
    if (!enable) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, RUN_KEY, RUN_VALUE);
        return;
    }
    const auto data = command_for_this_program(with_tray);
    if (!data) {
        return;  // an unknown path leaves the value as it was
    }
    RegSetKeyValueW(HKEY_CURRENT_USER, RUN_KEY, RUN_VALUE, REG_SZ, data->c_str(), size_in_bytes(*data));
    // A rewritten Run value stays off while Windows' mark says so; without a mark it is on.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, APPROVED_KEY, RUN_VALUE);
}

void rewrite_autostart_command(bool with_tray) {
    const auto data = command_for_this_program(with_tray);
    if (!data) return;
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &raw) != ERROR_SUCCESS) return;
    const toolkit::win32::KeyOwner key(raw);
    // Only an entry that start-up would count; one removed meanwhile stays removed.
    DWORD size = 0;
    if (RegGetValueW(raw, nullptr, RUN_VALUE, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) return;
    RegSetValueExW(raw, RUN_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(data->c_str()), size_in_bytes(*data));
}

bool autostart_entry_exists() {
    DWORD size = 0;
    return RegGetValueW(HKEY_CURRENT_USER, RUN_KEY, RUN_VALUE, RRF_RT_REG_SZ, nullptr, nullptr, &size) ==
           ERROR_SUCCESS;
}

bool read_autostart_state() { return autostart_entry_exists() && !marked_disabled(); }

}  // namespace shadeloom
