#pragma once
// The glyph cache: rasterised glyphs by face, glyph, pixel size, emboldening and pen shift, bounded
// in bytes, least recently used first out.

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "toolkit/text/font.hpp"

namespace toolkit::detail {

class GlyphCache {
public:
    explicit GlyphCache(std::size_t limit_bytes) : limit_(limit_bytes) {}

    std::shared_ptr<const GlyphBitmap> get(const std::shared_ptr<const FontFace>& face, std::uint32_t glyph,
                                           float pixel_size, float embolden, float shift_x);
    void set_limit(std::size_t bytes);
    std::size_t size() const { return map_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Key {
        const FontFace* face;
        std::uint32_t glyph;
        std::int32_t size64, embolden64;  // 1/64 px
        std::int32_t shift4;              // quarter pixels
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<const void*>()(k.face);
            for (std::uint64_t v : {std::uint64_t(k.glyph), std::uint64_t(std::uint32_t(k.size64)),
                                    std::uint64_t(std::uint32_t(k.embolden64)), std::uint64_t(std::uint32_t(k.shift4))})
                h = h * 1000003u ^ std::hash<std::uint64_t>()(v);
            return h;
        }
    };
    struct Entry {
        Key key;
        std::shared_ptr<const FontFace> face;  // keeps the key's face address unique
        std::shared_ptr<const GlyphBitmap> bitmap;
        std::size_t bytes;
    };
    void trim();

    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::list<Entry> lru_;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> map_;
};

}  // namespace toolkit::detail
