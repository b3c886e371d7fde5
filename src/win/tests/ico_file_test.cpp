#include <doctest/doctest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "win/ico_file.hpp"

using namespace shadeloom;

namespace {

std::vector<std::uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned get16(const std::vector<std::uint8_t>& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return get16(b, at) | (static_cast<std::uint32_t>(get16(b, at + 2)) << 16);
}

struct Entry {
    int width, height, bits;
    std::vector<std::uint8_t> data;
};

std::vector<Entry> parse_ico(const std::vector<std::uint8_t>& file) {
    REQUIRE(file.size() >= 6);
    REQUIRE(get16(file, 0) == 0);
    REQUIRE(get16(file, 2) == 1);
    std::vector<Entry> entries;
    for (unsigned i = 0; i < get16(file, 4); ++i) {
        const std::size_t at = 6 + 16 * i;
        const std::uint32_t size = get32(file, at + 8);
        const std::uint32_t offset = get32(file, at + 12);
        REQUIRE(offset + size <= file.size());
        entries.push_back({file[at] == 0 ? 256 : file[at], file[at + 1] == 0 ? 256 : file[at + 1],
                           static_cast<int>(get16(file, at + 6)),
                           std::vector<std::uint8_t>(file.begin() + offset, file.begin() + offset + size)});
    }
    return entries;
}

// Compares a decoded PNG with a drawn image, ±1 per channel (pow and atan2 differ by an ulp
// between C libraries).
void check_png_matches(const std::vector<std::uint8_t>& png, const RgbaImage& expected) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    REQUIRE(pixels != nullptr);
    CHECK(channels == 4);
    CHECK(w == expected.width);
    CHECK(h == expected.height);
    int worst = 0;
    if (w == expected.width && h == expected.height) {
        for (std::size_t i = 0; i < expected.rgba.size(); ++i) {
            worst = std::max(worst, std::abs(pixels[i] - expected.rgba[i]));
        }
    }
    stbi_image_free(pixels);
    CHECK(worst <= 1);
}

}  // namespace

TEST_CASE("the committed icon file holds the twelve sizes as PNGs of draw_app_icon") {
    const std::vector<std::uint8_t> file = read_file(SHADELOOM_ICON_FILE);
    const std::vector<Entry> entries = parse_ico(file);
    REQUIRE(entries.size() == APP_ICON_SIZES.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        CAPTURE(APP_ICON_SIZES[i]);
        CHECK(entries[i].width == APP_ICON_SIZES[i]);
        CHECK(entries[i].height == APP_ICON_SIZES[i]);
        CHECK(entries[i].bits == 32);
        REQUIRE(entries[i].data.size() > 8);
        CHECK(entries[i].data[1] == 'P');  // PNG signature
        check_png_matches(entries[i].data, draw_app_icon(APP_ICON_SIZES[i]));
    }
#ifndef _WIN32
    // make-icon regenerates the committed file byte for byte (natively; other C libraries
    // may differ by an ulp, which the pixel check above allows).
    CHECK(file == app_icon_file());
#endif
}

TEST_CASE("write_ico lays out the directory before the images") {
    const RgbaImage images[] = {draw_app_icon(16), draw_app_icon(256)};
    const std::vector<std::uint8_t> file = write_ico(images);
    const std::vector<Entry> entries = parse_ico(file);
    REQUIRE(entries.size() == 2);
    CHECK(file[6] == 16);
    CHECK(file[6 + 16] == 0);  // 256 is written as 0
    CHECK(get32(file, 6 + 12) == 6 + 2 * 16);
    check_png_matches(entries[0].data, images[0]);
    check_png_matches(entries[1].data, images[1]);
}
