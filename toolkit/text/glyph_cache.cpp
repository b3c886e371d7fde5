#include "toolkit/text/detail/glyph_cache.hpp"

#include "toolkit/core/rounding.hpp"

namespace toolkit::detail {

std::shared_ptr<const GlyphBitmap> GlyphCache::get(const std::shared_ptr<const FontFace>& face, std::uint32_t glyph,
                                                   float pixel_size, float embolden, float shift_x) {
    Key key{face.get(), glyph, round_saturate<std::int32_t>(pixel_size * 64),
            round_saturate<std::int32_t>(embolden * 64), round_saturate<std::int32_t>(shift_x * 4)};
    auto it = map_.find(key);
    if (it != map_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->bitmap;
    }
    auto bitmap = std::make_shared<const GlyphBitmap>(face->rasterize(
        glyph, float(key.size64) / 64, float(key.shift4) / 4, float(key.embolden64) / 64));
    std::size_t bytes = bitmap->coverage.size() + sizeof(Entry) + sizeof(GlyphBitmap) + 32;
    lru_.push_front({key, face, bitmap, bytes});
    map_[key] = lru_.begin();
    bytes_ += bytes;
    trim();
    return bitmap;
}

void GlyphCache::set_limit(std::size_t bytes) {
    limit_ = bytes;
    trim();
}

void GlyphCache::trim() {
    // The newest entry always stays, however large.
    while (bytes_ > limit_ && lru_.size() > 1) {
        Entry& last = lru_.back();
        bytes_ -= last.bytes;
        map_.erase(last.key);
        lru_.pop_back();
    }
}

}  // namespace toolkit::detail
