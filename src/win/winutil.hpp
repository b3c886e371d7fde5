#pragma once
// Small Windows utilities shared by the program: wide strings, clipboard, shell open and
// the Run value that starts the program with Windows.

#include <filesystem>
#include <string>
#include <string_view>

struct HWND__;
using HWND = HWND__*;

namespace shadeloom {

// UTF-8 to UTF-16; c_str() is the NUL-terminated buffer every Windows call takes.
// Invalid UTF-8 becomes U+FFFD.
std::wstring to_wide(std::string_view utf8);
// UTF-16 to UTF-8; lone surrogates become U+FFFD.
std::string from_wide(std::wstring_view wide);

// Puts the text on the clipboard as CF_UNICODETEXT; the clipboard keeps its content on failure.
bool set_clipboard_text(HWND owner_or_null, std::string_view text);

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
