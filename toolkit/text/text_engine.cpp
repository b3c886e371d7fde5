#include "toolkit/text/text_engine.hpp"

namespace toolkit {

struct TextEngine::Impl {};
TextEngine::TextEngine(std::shared_ptr<FontSource> source) : source_(std::move(source)), impl_(new Impl) {}
TextEngine::~TextEngine() = default;
TextLayout TextEngine::layout(std::string_view, const TextStyle&, const TextBox&) { return {}; }
TextEngine::Extent TextEngine::natural_size(std::string_view, const TextStyle&) { return {}; }
float TextEngine::height_for_width(std::string_view, const TextStyle&, float) { return 0; }
void TextEngine::set_glyph_cache_limit(std::size_t) {}
TextEngine::Stats TextEngine::stats() const { return {}; }

}  // namespace toolkit
