#include "toolkit/render/pixel_buffer.hpp"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

namespace toolkit {

PixelBuffer::PixelBuffer(int width, int height) { resize(width, height); }

PixelBuffer::PixelBuffer(const PixelBuffer& other)
    : width_(other.width_), height_(other.height_), own_(other.data_, other.data_ + other.count()), data_(own_.data()) {}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this != &other) *this = PixelBuffer(other);
    return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)), own_(std::move(other.own_)),
      data_(std::exchange(other.data_, nullptr)), storage_(std::move(other.storage_)) {
    other.own_.clear();
    other.storage_ = nullptr;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        own_ = std::move(other.own_);
        other.own_.clear();
        data_ = std::exchange(other.data_, nullptr);
        storage_ = std::move(other.storage_);
        other.storage_ = nullptr;
    }
    return *this;
}

void PixelBuffer::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const std::span<std::uint32_t> given =
        storage_ && count() > 0 ? storage_(width_, height_) : std::span<std::uint32_t>();
    if (count() > 0 && given.size() >= count()) {
        free_own();
        data_ = given.data();
        std::fill_n(data_, count(), 0u);
    } else {
        own_.assign(count(), 0);
        data_ = own_.data();
    }
}

bool PixelBuffer::move_to_storage() {
    if (count() == 0 || in_storage()) return in_storage();
    const std::span<std::uint32_t> given = storage_ ? storage_(width_, height_) : std::span<std::uint32_t>();
    if (given.size() < count()) return false;
    std::copy_n(own_.data(), count(), given.data());
    free_own();
    data_ = given.data();
    return true;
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

bool PixelBuffer::write_png(const std::filesystem::path& file) const {
    if (width_ == 0 || height_ == 0) return false;
    std::vector<std::uint8_t> rgba(count() * 4);
    for (std::size_t i = 0; i < count(); ++i) {
        Color c = unpremultiply(data_[i]);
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
