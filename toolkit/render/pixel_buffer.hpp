#pragma once
// A pixel buffer: premultiplied 8-bit BGRA (0xAARRGGBB words), the layout a Windows DIB section takes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "toolkit/render/color.hpp"
#include "toolkit/render/geometry.hpp"

namespace toolkit {

class PixelBuffer {
public:
    PixelBuffer() = default;
    // A buffer of width x height device pixels, all transparent.
    PixelBuffer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    IntRect bounds() const { return {0, 0, width_, height_}; }
    // Resizes; the contents become transparent.
    void resize(int width, int height);

    // One row of premultiplied pixels, top row first.
    std::uint32_t* row(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    const std::uint32_t* row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    std::span<std::uint32_t> pixels() { return pixels_; }
    std::span<const std::uint32_t> pixels() const { return pixels_; }

    // The premultiplied pixel at (x, y); 0 outside the buffer.
    std::uint32_t raw(int x, int y) const;
    // The straight-alpha colour at (x, y).
    Color pixel(int x, int y) const { return unpremultiply(raw(x, y)); }
    // Sets every pixel of `area` (all when omitted) to `c`, no blending.
    void fill(Color c);
    void fill(IntRect area, Color c);
    // Copies `area` of `source` (same size as this buffer) into this buffer.
    void copy_from(const PixelBuffer& source, IntRect area);

    // Writes the buffer as a straight-alpha RGBA PNG; false on failure.
    bool write_png(const std::filesystem::path& file) const;
    // Reads a PNG written by write_png (8-bit RGBA only), or an empty buffer on failure.
    static PixelBuffer read_png(const std::filesystem::path& file);

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace toolkit
