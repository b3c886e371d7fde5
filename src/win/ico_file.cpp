/*
 * Builds an in-memory .ico file whose entries are PNG-encoded RGBA images. Each image is first
 * encoded by stb_image_write into its own byte vector through a callback that appends to it. The
 * output is a 6-byte header, then one 16-byte directory entry per image, then the PNG payloads,
 * all little-endian. Offsets are computed before any payload is written, so entries and payloads
 * must keep the same order. app_icon_file draws the icon at each listed size and passes the set to
 * write_ico.
 */
#include "win/ico_file.hpp"

#include <stb/stb_image_write.h>

namespace shadeloom {

namespace {

// Low byte first, so the value 0x0102 is written as 0x02, 0x01.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Matches stb's write-callback signature; the context is the vector passed to
// stbi_write_png_to_func.
void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> encode_png(const RgbaImage& image) {
    std::vector<std::uint8_t> png;
    // The four channels and a stride of width * 4 require rgba to hold tightly packed rows.
    stbi_write_png_to_func(append_bytes, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    return png;
}

std::vector<std::uint8_t> write_ico(std::span<const RgbaImage> images) {
    std::vector<std::vector<std::uint8_t>> pngs;
    for (const RgbaImage& image : images) {
        pngs.push_back(encode_png(image));
    }
    std::vector<std::uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // type: icon
    put16(out, static_cast<unsigned>(images.size()));
    // The first payload starts right after the header and the directory; with three images that is
    // 6 + 16 * 3 = 54.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A width or height byte of 0 means 256.
        out.push_back(static_cast<std::uint8_t>(images[i].width & 0xFF));
        out.push_back(static_cast<std::uint8_t>(images[i].height & 0xFF));
        out.push_back(0);  // palette size
        out.push_back(0);  // reserved
        put16(out, 1);     // planes
        put16(out, 32);    // bits per pixel
        put32(out, static_cast<std::uint32_t>(pngs[i].size()));
        put32(out, offset);
        // Each later payload starts where the previous one ends.
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const auto& png : pngs) {
        out.insert(out.end(), png.begin(), png.end());
    }
    return out;
}

std::vector<std::uint8_t> app_icon_file() {
    std::vector<RgbaImage> images;
    for (int size : APP_ICON_SIZES) {
        images.push_back(draw_app_icon(size));
    }
    return write_ico(images);
}

}  // namespace shadeloom
