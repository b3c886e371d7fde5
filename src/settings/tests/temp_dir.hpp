/*
 * Gives each test its own scratch directory under the system temp path. The name joins a
 * steady_clock tick count with a counter that rises on every construction, so two TempDirs made in
 * the same tick still differ. write_bytes and read_bytes move whole files in binary mode.
 */
#pragma once
// A fresh folder per test, removed again afterwards, and whole-file helpers.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace shadeloom::test {

class TempDir {
public:
    TempDir() {
        static int counter = 0;
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() /
                ("shadeloom-settings-" + std::to_string(stamp) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The error_code overload keeps a failed removal, such as a file still held open, from
    // throwing out of the destructor; the directory is then left behind.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode writes \r\n and other bytes exactly as given, with no newline translation.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::optional<std::string> read_bytes(const std::filesystem::path& path) {
    std::error_code ec;
    // A missing path or a directory yields nullopt, which compares unequal to any string in the
    // tests' checks.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace shadeloom::test
