#include <fstream>
#include <system_error>

#include "settings/file_io.hpp"

namespace shadeloom::detail {

std::optional<std::string> read_file(const std::filesystem::path& path) {
    // An ifstream opens a directory on POSIX and only fails on the first read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    // Binary: text mode on Windows would turn CRLF into LF and stop at Ctrl-Z.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char chunk[16384];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace shadeloom::detail
