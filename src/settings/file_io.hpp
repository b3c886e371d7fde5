#pragma once
// File access of the store: whole-file reads and crash-safe replacement.
// One implementation per platform; none of them throws.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shadeloom::detail {

// The file's bytes, unchanged; nothing when it is no regular file or a read fails.
std::optional<std::string> read_file(const std::filesystem::path& path);

// Creates or empties the file, writes the bytes and flushes them to the disk.
bool write_file_durably(const std::filesystem::path& path, std::string_view bytes);

// As write_file_durably, but only where nothing has the name yet; a file it made and could not
// fill is removed again.
bool create_file_durably(const std::filesystem::path& path, std::string_view bytes);

// Moves `from` over `to` in one step, replacing an existing `to`.
bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace shadeloom::detail
