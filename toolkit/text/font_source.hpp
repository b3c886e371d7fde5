#pragma once
// Where faces come from: a family-and-weight lookup plus the families to fall back on.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/text/font.hpp"

namespace toolkit {

class FontSource {
public:
    virtual ~FontSource() = default;
    // The face of `family` nearest to `weight` (the engine emboldens a lighter one), or null when
    // the family is not available. Faces are opened on the first request and then shared.
    virtual std::shared_ptr<const FontFace> face(std::string_view family, int weight) = 0;
    // Families tried in order for a glyph the requested family lacks.
    virtual std::vector<std::string> fallback_families() const = 0;
    // Last resort for a glyph none of those families has: any face that has it, or null.
    virtual std::shared_ptr<const FontFace> face_for(char32_t c, int weight);
    // Number of faces opened so far (for tests of lazy loading).
    virtual std::size_t faces_opened() const = 0;
};

// Faces from font files registered by family and weight; a file is opened only when needed.
class FileFontSource final : public FontSource {
public:
    // Registers face `index` of `file` as `family` at `weight`.
    void add(std::string family, int weight, std::filesystem::path file, int index = 0);
    void set_fallback_families(std::vector<std::string> families);
    // The family that stands in for a known monospace family the source lacks.
    void set_monospace_fallback(std::string family) { monospace_ = std::move(family); }

    std::shared_ptr<const FontFace> face(std::string_view family, int weight) override;
    std::vector<std::string> fallback_families() const override { return fallbacks_; }
    std::size_t faces_opened() const override;

private:
    struct Entry {
        std::string family;
        int weight;
        std::filesystem::path file;
        int index;
        std::shared_ptr<const FontFace> face;
        bool failed = false;
    };
    std::vector<Entry> entries_;
    std::vector<std::string> fallbacks_;
    std::string monospace_;
};

// Whether `family` is a well-known monospace family (Consolas, Courier New, ...):
// a source that lacks it answers with a fixed-pitch face, never a proportional one.
bool is_monospace_family(std::string_view family);

// The index of the weight nearest to `wanted`, as CSS matches weights: from 400 to 500 first the
// weights up to 500, then lighter, then heavier; above 500 heavier first; below 400 lighter first.
std::size_t nearest_weight(const std::vector<int>& available, int wanted);

}  // namespace toolkit
