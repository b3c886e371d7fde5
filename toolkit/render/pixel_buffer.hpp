#pragma once
// A pixel buffer: premultiplied 8-bit BGRA (0xAARRGGBB words), the layout a Windows DIB section takes.

#include <cstdint>
#include <filesystem>
#include <functional>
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
    // Copies hold their own pixels.
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;

    // Memory for width x height pixels that the owner provides (a DIB section's bits, so a window
    // keeps one copy of its pixels), or an empty span when it has none.
    using Storage = std::function<std::span<std::uint32_t>(int width, int height)>;
    // From the next resize on, pixels live where `storage` says (in the buffer's own memory while
    // it gives nothing).
    void set_storage(Storage storage) { storage_ = std::move(storage); }
    // Asks the storage again while the pixels are in the buffer's own memory (it gave none at the
    // last resize); when it gives some, the pixels move there unchanged and the own memory is
    // freed. True when the pixels live in the storage's memory afterwards.
    bool move_to_storage();

    int width() const { return width_; }
    int height() const { return height_; }
    IntRect bounds() const { return {0, 0, width_, height_}; }
    // Resizes; the contents become transparent.
    void resize(int width, int height);

    // One row of premultiplied pixels, top row first.
    std::uint32_t* row(int y) { return data_ + std::size_t(y) * std::size_t(width_); }
    const std::uint32_t* row(int y) const { return data_ + std::size_t(y) * std::size_t(width_); }
    std::span<std::uint32_t> pixels() { return {data_, count()}; }
    std::span<const std::uint32_t> pixels() const { return {data_, count()}; }

    // The premultiplied pixel at (x, y); 0 outside the buffer.
    std::uint32_t raw(int x, int y) const;
    // The straight-alpha colour at (x, y).
    Color pixel(int x, int y) const { return unpremultiply(raw(x, y)); }
    // Sets every pixel of `area` (all when omitted) to `c`, no blending.
    void fill(Color c);
    void fill(IntRect area, Color c);

    // Writes the buffer as a straight-alpha RGBA PNG; false on failure.
    bool write_png(const std::filesystem::path& file) const;
    // Reads a PNG written by write_png (8-bit RGBA only), or an empty buffer on failure.
    static PixelBuffer read_png(const std::filesystem::path& file);

private:
    std::size_t count() const { return std::size_t(width_) * std::size_t(height_); }
    bool in_storage() const { return count() > 0 && own_.empty(); }
    // Gives the own memory back (clearing alone keeps its capacity).
    void free_own() { std::vector<std::uint32_t>().swap(own_); }

    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> own_;
    std::uint32_t* data_ = nullptr;  // own_'s, or the storage's
    Storage storage_;
};

}  // namespace toolkit
