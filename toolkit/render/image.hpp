#pragma once
// An immutable image, shared by reference: cheap to copy, equal only to copies of itself.

#include <cstdint>
#include <memory>
#include <span>

namespace toolkit {

class Image {
public:
    // No image (draws nothing).
    Image() = default;
    // From straight-alpha RGBA bytes, `width * height * 4` of them, top row first.
    static Image from_rgba(int width, int height, std::span<const std::uint8_t> rgba);

    int width() const;
    int height() const;
    bool empty() const { return !data_; }
    // Premultiplied 0xAARRGGBB pixels, top row first.
    std::span<const std::uint32_t> pixels() const;

    friend bool operator==(const Image& a, const Image& b) { return a.data_ == b.data_; }

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

}  // namespace toolkit
