#pragma once
// The pure steps of start-up: the tray marker, the Windows 11 test, the data folder, the stored
// state and the arithmetic of the first placement.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "color/color.hpp"
#include "i18n/i18n.hpp"
#include "settings/settings.hpp"

namespace shadeloom {

// Whether any argument, the program's own path included, is exactly u"--tray".
bool has_tray_marker(std::span<const std::u16string> args);

// The CurrentBuildNumber text (nothing: the read failed) below 22000 or not a plain number.
bool is_before_windows_11(const std::optional<std::u16string>& build_number);

// The executable's folder when it holds settings.toml or takes a probe file, else
// <appdata>/Shadeloom, else <exe_dir>/Shadeloom. Creates no folder.
std::filesystem::path choose_data_dir(const std::filesystem::path& exe_dir,
                                      const std::optional<std::filesystem::path>& appdata);

// The folder of a running executable's path: "." when there is none or it has no parent.
std::filesystem::path exe_dir_of(const std::optional<std::filesystem::path>& exe_path);

struct StoredState {
    Settings settings;
    std::vector<std::string> history;
    std::vector<std::string> favorites;
    std::shared_ptr<LanguageSet> i18n;
    Rgb start_color{};
};

// Reads and normalises both files, cuts the history, takes start_with_windows from the system
// (`autostart_on`), loads the languages beside the executable and chooses the start colour.
StoredState load_stored_state(const std::filesystem::path& exe_dir, const std::filesystem::path& data_dir,
                              bool autostart_on, const std::optional<std::string>& user_locale);

inline constexpr Rgb DEFAULT_START_COLOR{0xFF, 0x6B, 0x35};

// The first width in logical px: the saved one (the window's default without) at least the
// window's minimum width and at most the work width limited to the window's width limits.
float placement_width(std::optional<float> saved_w, double work_width);
// The first height: the height fit's rule with the window's minimum height and the work height.
float placement_height(double preferred_height, double work_height);

}  // namespace shadeloom
