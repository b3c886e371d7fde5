// The files in the data folder: loading, saving through a temporary file, and the copy kept
// of a file that failed to load.
#include "settings/store.hpp"

#include <cstdint>
#include <set>
#include <system_error>
#include <utility>

#include "settings/file_io.hpp"

namespace shadeloom {

namespace {

constexpr std::string_view SETTINGS_FILE = "settings.toml";
constexpr std::string_view LIBRARY_FILE = "library.toml";

// Files that existed but failed to load: the first save that replaces one keeps
// a copy of it, so that one typo in a hand-edited file does not wipe it.
std::set<std::filesystem::path>& failed_loads() {
    static std::set<std::filesystem::path> paths;
    return paths;
}

std::filesystem::path registry_key(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

// Anything but a clear "not there" counts as there, so that its copy is attempted.
bool entry_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

template <class Record>
Record load_file(const std::filesystem::path& path, Record defaults,
                 std::optional<Record> (*parse)(std::string_view)) {
    std::optional<Record> record;
    if (const std::optional<std::string> bytes = detail::read_file(path)) {
        record = parse(*bytes);
    }
    if (record) return *std::move(record);
    if (entry_exists(path)) failed_loads().insert(registry_key(path));
    return defaults;
}

// The names a broken file's copy may take, in the order tried: "<name>.bak", "<name>.1.bak", ...
constexpr int BACKUP_NAMES = 100;

std::filesystem::path backup_name(const std::filesystem::path& target, int n) {
    std::filesystem::path backup = target;
    if (n > 0) {
        backup += ".";
        backup += std::to_string(n);
    }
    backup += ".bak";
    return backup;
}

bool holds_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return !ec && size == bytes.size() && detail::read_file(path) == bytes;
}

// Copies a target that failed to load beside it, under the first free name of the series;
// false when it could not be kept. A file already there is never touched: a "<name>.bak" is
// often the user's own copy from before a hand edit.
bool back_up_failed_load(const std::filesystem::path& target) {
    const auto failed = failed_loads().find(registry_key(target));
    if (failed == failed_loads().end()) return true;
    const std::optional<std::string> bytes = detail::read_file(target);
    if (!bytes) return !entry_exists(target);
    for (int n = 0; n < BACKUP_NAMES; ++n) {
        const std::filesystem::path backup = backup_name(target, n);
        if (entry_exists(backup)) {
            // Kept already, by a save whose replacement then failed.
            if (holds_bytes(backup, *bytes)) return true;
            continue;
        }
        if (detail::create_file_durably(backup, *bytes)) return true;
        if (!entry_exists(backup)) return false;  // not taken meanwhile: the copy itself failed
    }
    return false;
}

void save_file(const std::filesystem::path& data_dir, std::string_view name, const std::optional<std::string>& text) {
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec) return;
    if (!text) return;
    const std::filesystem::path target = data_dir / name;
    std::filesystem::path temporary = target;
    temporary.replace_extension("tmp");
    if (!detail::write_file_durably(temporary, *text)) return;
    if (!back_up_failed_load(target)) return;
    if (!detail::replace_file(temporary, target)) return;
    failed_loads().erase(registry_key(target));
}

}  // namespace

Settings load_settings(const std::filesystem::path& data_dir) {
    return load_file(data_dir / SETTINGS_FILE, default_settings(), parse_settings);
}

Library load_library(const std::filesystem::path& data_dir) {
    return load_file(data_dir / LIBRARY_FILE, Library{}, parse_library);
}

void save_all(const std::filesystem::path& data_dir, const Settings& settings,
              const std::vector<std::string>& history, const std::vector<std::string>& favorites) {
    save_file(data_dir, SETTINGS_FILE, settings_to_toml(settings));
    save_file(data_dir, LIBRARY_FILE, library_to_toml(Library{history, favorites}));
}

}  // namespace shadeloom
