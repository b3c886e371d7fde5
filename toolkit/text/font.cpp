#include "toolkit/text/font.hpp"

#include <stb/stb_truetype.h>

namespace toolkit {

struct FontFace::Info {
    stbtt_fontinfo info;
};

namespace {
class HeapBlob final : public FontBlob {
public:
    explicit HeapBlob(std::vector<std::uint8_t> b) : bytes_(std::move(b)) {}
    std::span<const std::uint8_t> bytes() const override { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};
}  // namespace

std::shared_ptr<const FontBlob> FontBlob::from_bytes(std::vector<std::uint8_t> bytes) {
    return std::make_shared<HeapBlob>(std::move(bytes));
}
std::shared_ptr<const FontBlob> FontBlob::map_file(const std::filesystem::path&) { return nullptr; }
std::shared_ptr<const FontFace> FontFace::open(std::shared_ptr<const FontBlob>, int) { return nullptr; }
int FontFace::face_count(std::span<const std::uint8_t>) { return 0; }
FontFace::~FontFace() = default;
std::uint32_t FontFace::glyph_index(char32_t) const { return 0; }
float FontFace::advance(std::uint32_t) const { return 0; }
float FontFace::kerning(std::uint32_t, std::uint32_t) const { return 0; }
GlyphBitmap FontFace::rasterize(std::uint32_t, float, float, float) const { return {}; }

}  // namespace toolkit
