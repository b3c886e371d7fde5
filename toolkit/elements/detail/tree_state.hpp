#pragma once
// Internal lists shared by the element layer and the window.

#include <vector>

namespace toolkit {
class Element;
namespace detail {
// Elements whose paint record got a mark since the last frame.
extern thread_local std::vector<Element*> paint_candidates;
}  // namespace detail
}  // namespace toolkit
