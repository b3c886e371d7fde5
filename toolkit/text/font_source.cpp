#include "toolkit/text/font_source.hpp"

#include <algorithm>
#include <map>

namespace toolkit {

namespace {
bool same_family(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}
}  // namespace

std::shared_ptr<const FontFace> FontSource::face_for(char32_t, int) { return nullptr; }

bool is_monospace_family(std::string_view family) {
    constexpr std::string_view known[] = {"Consolas", "Cascadia Mono", "Cascadia Code", "Courier New", "Lucida Console"};
    return std::any_of(std::begin(known), std::end(known), [&](std::string_view k) { return same_family(k, family); });
}

std::size_t nearest_weight(const std::vector<int>& available, int wanted) {
    // Smaller key wins: the CSS order of preference turned into one number.
    auto key = [&](int w) {
        if (w == wanted) return 0;
        if (wanted >= 400 && wanted <= 500) {
            if (w > wanted && w <= 500) return w - wanted;
            if (w < wanted) return 1000 + (wanted - w);
            return 2000 + (w - wanted);
        }
        if (wanted > 500) return w > wanted ? w - wanted : 1000 + (wanted - w);
        return w < wanted ? wanted - w : 1000 + (w - wanted);
    };
    std::size_t best = 0;
    for (std::size_t i = 1; i < available.size(); ++i) {
        if (key(available[i]) < key(available[best])) best = i;
    }
    return best;
}

void FileFontSource::add(std::string family, int weight, std::filesystem::path file, int index) {
    entries_.push_back({std::move(family), weight, std::move(file), index, nullptr});
}

void FileFontSource::set_fallback_families(std::vector<std::string> families) { fallbacks_ = std::move(families); }

std::shared_ptr<const FontFace> FileFontSource::face(std::string_view family, int weight) {
    std::vector<std::size_t> candidates;
    std::vector<int> weights;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].failed && same_family(entries_[i].family, family)) {
            candidates.push_back(i);
            weights.push_back(entries_[i].weight);
        }
    }
    while (!candidates.empty()) {
        std::size_t pick = nearest_weight(weights, weight);
        Entry& e = entries_[candidates[pick]];
        if (!e.face) {
            // Faces of one collection share one mapping of the file.
            std::shared_ptr<const FontBlob> blob;
            for (const Entry& other : entries_) {
                if (other.face && other.file == e.file) blob = other.face->blob();
            }
            if (!blob) blob = FontBlob::map_file(e.file);
            e.face = FontFace::open(blob, e.index);
            if (!e.face) e.failed = true;
        }
        if (e.face) return e.face;
        candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
        weights.erase(weights.begin() + std::ptrdiff_t(pick));
    }
    if (!monospace_.empty() && !same_family(family, monospace_) && is_monospace_family(family))
        return face(monospace_, weight);
    return nullptr;
}

std::size_t FileFontSource::faces_opened() const {
    return std::size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.face != nullptr; }));
}

}  // namespace toolkit
