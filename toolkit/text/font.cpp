#include "toolkit/text/font.hpp"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "toolkit/text/utf8.hpp"

namespace toolkit {

namespace {

class HeapBlob final : public FontBlob {
public:
    explicit HeapBlob(std::vector<std::uint8_t> b) : bytes_(std::move(b)) {}
    std::span<const std::uint8_t> bytes() const override { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

#if defined(__unix__)
class MappedBlob final : public FontBlob {
public:
    MappedBlob(void* p, std::size_t n) : data_(p), size_(n) {}
    ~MappedBlob() override { munmap(data_, size_); }
    std::span<const std::uint8_t> bytes() const override { return {static_cast<const std::uint8_t*>(data_), size_}; }
    bool is_mapped() const override { return true; }

private:
    void* data_;
    std::size_t size_;
};
#endif

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return std::uint16_t((p[0] << 8) | p[1]); }

// A table of the face starting at `offset`, or an empty span.
std::span<const std::uint8_t> find_table(std::span<const std::uint8_t> data, std::size_t offset, const char* tag) {
    if (offset + 12 > data.size()) return {};
    std::size_t count = be16(data.data() + offset + 4);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t rec = offset + 12 + 16 * i;
        if (rec + 16 > data.size()) break;
        if (std::equal(tag, tag + 4, data.data() + rec)) {
            std::size_t at = be32(data.data() + rec + 8), len = be32(data.data() + rec + 12);
            if (at + len > data.size()) return {};
            return data.subspan(at, len);
        }
    }
    return {};
}

// Name strings are UTF-16BE; characters outside the BMP come as surrogate pairs.
std::string utf16be_to_utf8(const char* s, int bytes) {
    std::u16string units;
    for (int i = 0; i + 1 < bytes; i += 2)
        units += char16_t((static_cast<unsigned char>(s[i]) << 8) | static_cast<unsigned char>(s[i + 1]));
    return utf16_to_utf8(units);
}

}  // namespace

std::shared_ptr<const FontBlob> FontBlob::from_bytes(std::vector<std::uint8_t> bytes) {
    return std::make_shared<HeapBlob>(std::move(bytes));
}

std::shared_ptr<const FontBlob> FontBlob::map_file(const std::filesystem::path& file) {
#if defined(__unix__)
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    std::shared_ptr<const FontBlob> blob;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        void* p = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) blob = std::make_shared<MappedBlob>(p, std::size_t(st.st_size));
    }
    ::close(fd);
    return blob;
#else
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return from_bytes(std::move(bytes));
#endif
}

struct FontFace::Info {
    stbtt_fontinfo info{};
    float em = 0;  // font units to em
};

int FontFace::face_count(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12) return 0;
    int n = stbtt_GetNumberOfFonts(bytes.data());
    return std::max(n, 0);
}

std::shared_ptr<const FontFace> FontFace::open(std::shared_ptr<const FontBlob> blob, int index) {
    if (!blob) return nullptr;
    auto data = blob->bytes();
    if (data.size() < 12) return nullptr;
    int offset = stbtt_GetFontOffsetForIndex(data.data(), index);
    if (offset < 0 || std::size_t(offset) + 12 > data.size()) return nullptr;
    std::shared_ptr<FontFace> face(new FontFace());
    face->info_ = std::make_unique<Info>();
    stbtt_fontinfo& info = face->info_->info;
    if (!stbtt_InitFont(&info, data.data(), offset)) return nullptr;
    face->blob_ = std::move(blob);
    face->index_ = index;
    face->info_->em = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    float em = face->info_->em;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    if (ascent == 0 && descent == 0) stbtt_GetFontVMetricsOS2(&info, &ascent, &descent, &gap);
    face->ascent_ = float(ascent) * em;
    face->descent_ = float(-descent) * em;
    face->line_gap_ = float(gap) * em;
    face->has_kern_ = info.kern != 0 || info.gpos != 0;
    auto os2 = find_table(data, std::size_t(offset), "OS/2");
    if (os2.size() >= 6) face->weight_ = be16(os2.data() + 4);
    if (face->weight_ < 100 || face->weight_ > 1000) face->weight_ = 400;
    // The x-height, from OS/2 version 2 and later, else from the glyph of 'x'.
    int xh = 0;
    if (os2.size() >= 90 && be16(os2.data()) >= 2) xh = std::int16_t(be16(os2.data() + 86));
    if (xh <= 0) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (stbtt_GetCodepointBox(&info, 'x', &x0, &y0, &x1, &y1)) xh = y1;
    }
    face->x_height_ = float(std::max(xh, 0)) * em;
    int len = 0;
    const char* name = stbtt_GetFontNameString(&info, &len, STBTT_PLATFORM_ID_MICROSOFT, STBTT_MS_EID_UNICODE_BMP,
                                               STBTT_MS_LANG_ENGLISH, 1);
    if (!name) name = stbtt_GetFontNameString(&info, &len, STBTT_PLATFORM_ID_MICROSOFT, STBTT_MS_EID_UNICODE_BMP, 0x0804, 1);
    if (name) face->family_ = utf16be_to_utf8(name, len);
    return face;
}

FontFace::~FontFace() = default;

std::uint32_t FontFace::glyph_index(char32_t c) const {
    return std::uint32_t(std::max(0, stbtt_FindGlyphIndex(&info_->info, int(c))));
}

float FontFace::advance(std::uint32_t glyph) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info_->info, int(glyph), &adv, &lsb);
    return float(adv) * info_->em;
}

float FontFace::kerning(std::uint32_t left, std::uint32_t right) const {
    if (!has_kern_) return 0;
    return float(stbtt_GetGlyphKernAdvance(&info_->info, int(left), int(right))) * info_->em;
}

GlyphBitmap FontFace::rasterize(std::uint32_t glyph, float pixel_size, float shift_x, float embolden) const {
    GlyphBitmap out;
    float scale = info_->em * pixel_size;
    // Light vertical fitting at UI sizes: the x-height lands on a whole pixel, so the tops of
    // lower-case letters are crisp; advances and the baseline stay as they are.
    float scale_y = scale;
    float xh = x_height_ * pixel_size;
    if (xh >= 3 && pixel_size <= 32) scale_y = scale * std::round(xh) / xh;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info_->info, int(glyph), scale, scale_y, shift_x, 0, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return out;
    std::vector<std::uint8_t> plain(std::size_t(w) * std::size_t(h));
    stbtt_MakeGlyphBitmapSubpixel(&info_->info, plain.data(), w, h, w, scale, scale_y, shift_x, 0, int(glyph));
    out.left = x0;
    out.top = y0;
    out.height = h;
    if (!(embolden > 0)) {
        out.width = w;
        out.coverage = std::move(plain);
        return out;
    }
    // Synthetic bold smears the glyph to the right, as the system's own emboldening does:
    // each pixel takes the maximum over a window `embolden` pixels wide.
    int whole = int(std::floor(embolden));
    float frac = embolden - float(whole);
    int extra = whole + (frac > 0 ? 1 : 0);
    out.width = w + extra;
    out.coverage.assign(std::size_t(out.width) * std::size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = plain.data() + std::size_t(y) * std::size_t(w);
        std::uint8_t* dst = out.coverage.data() + std::size_t(y) * std::size_t(out.width);
        for (int x = 0; x < out.width; ++x) {
            int m = 0;
            for (int k = 0; k <= whole; ++k) {
                int sx = x - k;
                if (sx >= 0 && sx < w) m = std::max(m, int(src[sx]));
            }
            int sx = x - whole - 1;
            if (frac > 0 && sx >= 0 && sx < w) m = std::max(m, int(float(src[sx]) * frac + 0.5f));
            dst[x] = std::uint8_t(m);
        }
    }
    return out;
}

}  // namespace toolkit
