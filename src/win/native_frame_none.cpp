#include "win/desktop_window.hpp"

namespace shadeloom {

// No handle is a window off Windows: styling never happens, and fitting goes through the
// toolkit alone.
NativeFrame platform_native_frame() {
    NativeFrame f;
    f.window_handle = [](toolkit::Window&) { return std::optional<NativeHandle>(); };
    return f;
}

}  // namespace shadeloom
