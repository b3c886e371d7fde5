#pragma once
// Font data and faces: one face of a font file or collection, read with stb_truetype.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace toolkit {

// The bytes of a font file or collection: on the heap, or mapped read-only.
class FontBlob {
public:
    virtual ~FontBlob() = default;
    virtual std::span<const std::uint8_t> bytes() const = 0;
    // True when the bytes are a read-only view of the file (shared, not the process's own memory).
    virtual bool is_mapped() const { return false; }

    static std::shared_ptr<const FontBlob> from_bytes(std::vector<std::uint8_t> bytes);
    // Maps the file read-only where the platform allows it (else reads it); null on failure.
    static std::shared_ptr<const FontBlob> map_file(const std::filesystem::path& file);
};

// A glyph's coverage mask in device pixels, placed relative to the pen position on the baseline.
struct GlyphBitmap {
    int left = 0, top = 0;            // offset of the mask's top-left pixel (top is usually negative)
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;  // width * height bytes, 0 to 255
};

// One face. Metrics are per em (multiply by the font size in pixels).
class FontFace {
public:
    // Opens face `index` of a file or collection; null when the data is not a usable font.
    static std::shared_ptr<const FontFace> open(std::shared_ptr<const FontBlob> blob, int index = 0);
    // Number of faces in the data (1 for a plain font file, 0 when it is not a font).
    static int face_count(std::span<const std::uint8_t> bytes);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The glyph for a code point, 0 when the face has none (its cmap does not map it).
    std::uint32_t glyph_index(char32_t c) const;
    bool has_glyph(char32_t c) const { return glyph_index(c) != 0; }
    // Weight class from the OS/2 table (400 regular, 700 bold), 400 when absent.
    int weight() const { return weight_; }
    // Family name from the name table (English where present).
    const std::string& family_name() const { return family_; }

    float ascent() const { return ascent_; }    // above the baseline, positive
    float descent() const { return descent_; }  // below the baseline, positive
    float line_gap() const { return line_gap_; }
    float advance(std::uint32_t glyph) const;
    // Kerning between two glyphs from the kern table (0 when the font has none).
    float kerning(std::uint32_t left, std::uint32_t right) const;
    bool has_kerning() const { return has_kern_; }

    // The coverage mask of `glyph` at `pixel_size`, its pen position shifted right by `shift_x`
    // (0 to 1 device pixel), thickened by `embolden` device pixels for synthetic bold.
    GlyphBitmap rasterize(std::uint32_t glyph, float pixel_size, float shift_x, float embolden) const;

    const std::shared_ptr<const FontBlob>& blob() const { return blob_; }
    int index() const { return index_; }

private:
    FontFace() = default;
    struct Info;
    std::unique_ptr<Info> info_;
    std::shared_ptr<const FontBlob> blob_;
    int index_ = 0;
    int weight_ = 400;
    std::string family_;
    float ascent_ = 0, descent_ = 0, line_gap_ = 0, x_height_ = 0;
    bool has_kern_ = false;
};

}  // namespace toolkit
