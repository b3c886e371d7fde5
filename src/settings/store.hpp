#pragma once
// Reading and writing settings.toml and library.toml in the data folder.
// Nothing here reports a failure: a bad file reads as the defaults, a failed
// write leaves the file on disk as it was.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.hpp"

namespace shadeloom {

// settings.toml of the folder; default_settings() when it is missing or invalid.
Settings load_settings(const std::filesystem::path& data_dir);
// library.toml of the folder; two empty lists when it is missing or invalid.
Library load_library(const std::filesystem::path& data_dir);
// Rewrites both files whole, each through its temporary file; failures are dropped.
void save_all(const std::filesystem::path& data_dir, const Settings& settings,
              const std::vector<std::string>& history, const std::vector<std::string>& favorites);

// The file contents as bytes: nothing when they are not valid UTF-8, not TOML,
// or a known key holds a value of the wrong type or range.
std::optional<Settings> parse_settings(std::string_view bytes);
std::optional<Library> parse_library(std::string_view bytes);

// The whole file text, header comment included; nothing when `history_max`
// does not fit a TOML integer.
std::optional<std::string> settings_to_toml(const Settings& settings);
std::string library_to_toml(const Library& library);

}  // namespace shadeloom
