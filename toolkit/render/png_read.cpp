// Reading PNGs is only for golden-image comparisons; stb_image lives in this one file.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <fstream>
#include <iterator>

#include "toolkit/render/pixel_buffer.hpp"

namespace toolkit {

PixelBuffer PixelBuffer::read_png(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return {};
    int w = 0, h = 0, n = 0;
    unsigned char* rgba = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
    if (!rgba) return {};
    PixelBuffer out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = rgba + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            out.row(y)[x] = premultiply({p[0], p[1], p[2], p[3]});
        }
    }
    stbi_image_free(rgba);
    return out;
}

}  // namespace toolkit
