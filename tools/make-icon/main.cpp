// Writes the program's icon file (icon resource 1) from draw_app_icon.
// Usage: make-icon [OUTPUT]   (default res/shadeloom.ico)

#include <cstdio>

#include "win/ico_file.hpp"

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "res/shadeloom.ico";
    const std::vector<std::uint8_t> file = shadeloom::app_icon_file();
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", path);
        return 1;
    }
    const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "make-icon: writing %s failed\n", path);
        return 1;
    }
    std::printf("%s: %zu bytes, %zu images\n", path, file.size(), shadeloom::APP_ICON_SIZES.size());
    return 0;
}
