#pragma once
// Small Windows utilities shared by the program: shell open and the Run value that starts
// the program with Windows.

#include <filesystem>
#include <string>
#include <string_view>

namespace shadeloom {

// Opens a link or file with its shell handler; failures are silent.
void shell_open(std::string_view link);
void shell_open(const std::filesystem::path& folder);
// Text is a link: these keep std::string and literals from matching the path overload too.
inline void shell_open(const std::string& link) { shell_open(std::string_view(link)); }
inline void shell_open(const char* link) { shell_open(std::string_view(link)); }

// Writes ("\"exe\"" or "\"exe\" --tray") and clears Windows' start-up mark of the same name,
// or deletes the Run value "Shadeloom".
void set_autostart(bool enable, bool with_tray);
// Rewrites an existing Run value's command with or without " --tray". Creates no value and
// leaves Windows' start-up mark as it is: the user did not ask for either.
void rewrite_autostart_command(bool with_tray);
// Whether the Run value exists as a string.
bool autostart_entry_exists();
// Whether Windows will start the program: the Run value exists and is not marked disabled.
bool read_autostart_state();

// The running executable's full path, empty when it cannot be found.
std::wstring executable_path();

}  // namespace shadeloom
