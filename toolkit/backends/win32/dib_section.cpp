#include "toolkit/backends/win32/dib_section.hpp"

#include <utility>

namespace toolkit::win32 {

std::optional<DibSection> DibSection::create(HDC reference, int width, int height, CreateSection create_section) {
    HDC screen = reference ? nullptr : GetDC(nullptr);
    DcOwner dc(CreateCompatibleDC(reference ? reference : screen));
    if (screen) ReleaseDC(nullptr, screen);
    if (!dc) return std::nullopt;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapOwner bitmap(create_section(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return std::nullopt;
    return DibSection(std::move(dc), std::move(bitmap), static_cast<std::uint32_t*>(bits), width, height);
}

DibSection::DibSection(DcOwner dc, BitmapOwner bitmap, std::uint32_t* pixels, int width, int height) noexcept
    : bitmap_(std::move(bitmap)), dc_(std::move(dc)), pixels_(pixels), width_(width), height_(height) {
    old_bitmap_ = SelectObject(dc_.get(), bitmap_.get());
}

DibSection::DibSection(DibSection&& other) noexcept
    : bitmap_(std::move(other.bitmap_)),
      dc_(std::move(other.dc_)),
      old_bitmap_(std::exchange(other.old_bitmap_, nullptr)),
      pixels_(std::exchange(other.pixels_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

DibSection& DibSection::operator=(DibSection&& other) noexcept {
    if (this != &other) {
        reset();
        bitmap_ = std::move(other.bitmap_);
        dc_ = std::move(other.dc_);
        old_bitmap_ = std::exchange(other.old_bitmap_, nullptr);
        pixels_ = std::exchange(other.pixels_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

DibSection::~DibSection() { reset(); }

void DibSection::reset() noexcept {
    // A DC must give its bitmap back before either is deleted.
    if (dc_) SelectObject(dc_.get(), old_bitmap_);
    dc_.reset();
    bitmap_.reset();
    old_bitmap_ = nullptr;
    pixels_ = nullptr;
    width_ = height_ = 0;
}

}  // namespace toolkit::win32
