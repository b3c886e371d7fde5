#pragma once
// A 32-bit top-down DIB section selected into its own memory DC, owning both.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "toolkit/backends/win32/handles.hpp"

namespace toolkit::win32 {

class DibSection {
public:
    using CreateSection = HBITMAP(WINAPI*)(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD);

    // Compatible with `reference` (the screen when null); nothing when either object cannot be
    // made. `create_section` lets tests run out of GDI objects.
    static std::optional<DibSection> create(HDC reference, int width, int height,
                                            CreateSection create_section = CreateDIBSection);

    DibSection(DibSection&& other) noexcept;
    DibSection& operator=(DibSection&& other) noexcept;
    ~DibSection();

    HDC dc() const { return dc_.get(); }
    std::uint32_t* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    DibSection(DcOwner dc, BitmapOwner bitmap, std::uint32_t* pixels, int width, int height) noexcept;
    void reset() noexcept;

    BitmapOwner bitmap_;
    DcOwner dc_;  // destroyed before the bitmap it holds
    HGDIOBJ old_bitmap_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace toolkit::win32
