#include "toolkit/render/pixel_buffer.hpp"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace toolkit {

PixelBuffer::PixelBuffer(int width, int height) { resize(width, height); }

void PixelBuffer::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(std::size_t(width_) * std::size_t(height_), 0);
}

std::uint32_t PixelBuffer::raw(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return row(y)[x];
}

void PixelBuffer::fill(Color c) { fill(bounds(), c); }

void PixelBuffer::fill(IntRect area, Color c) {
    area = intersect(area, bounds());
    std::uint32_t p = premultiply(c);
    for (int y = area.y; y < area.bottom(); ++y) std::fill_n(row(y) + area.x, area.width, p);
}

void PixelBuffer::copy_from(const PixelBuffer& source, IntRect area) {
    area = intersect(intersect(area, bounds()), source.bounds());
    for (int y = area.y; y < area.bottom(); ++y) std::copy_n(source.row(y) + area.x, area.width, row(y) + area.x);
}

bool PixelBuffer::write_png(const std::filesystem::path& file) const {
    if (width_ == 0 || height_ == 0) return false;
    std::vector<std::uint8_t> rgba(pixels_.size() * 4);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        Color c = unpremultiply(pixels_[i]);
        rgba[i * 4] = c.r;
        rgba[i * 4 + 1] = c.g;
        rgba[i * 4 + 2] = c.b;
        rgba[i * 4 + 3] = c.a;
    }
    // Through memory, so paths need no narrow-string conversion on Windows.
    std::vector<std::uint8_t> png;
    auto sink = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(sink, &png, width_, height_, 4, rgba.data(), width_ * 4)) return false;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
}

}  // namespace toolkit
