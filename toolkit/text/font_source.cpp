#include "toolkit/text/font_source.hpp"

namespace toolkit {

std::shared_ptr<const FontFace> FontSource::face_for(char32_t, int) { return nullptr; }
void FileFontSource::add(std::string family, int weight, std::filesystem::path file, int index) {
    entries_.push_back({std::move(family), weight, std::move(file), index, nullptr});
}
void FileFontSource::set_fallback_families(std::vector<std::string> families) { fallbacks_ = std::move(families); }
std::shared_ptr<const FontFace> FileFontSource::face(std::string_view, int) { return nullptr; }
std::size_t FileFontSource::faces_opened() const { return 0; }
std::size_t nearest_weight(const std::vector<int>&, int) { return 0; }

}  // namespace toolkit
