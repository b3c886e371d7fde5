#include <memory>

#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/backends/win32/window.hpp"

namespace toolkit {

Win32Platform::Win32Platform() : loop_(std::make_unique<Win32EventLoop>()) { set_current(this); }

Win32Platform::~Win32Platform() {
    if (current() == this) set_current(nullptr);
}

std::unique_ptr<WindowBackend> Win32Platform::create_window(WindowHost& host) {
    return std::make_unique<Win32Window>(host, *loop_);
}

EventLoop& Win32Platform::event_loop() { return *loop_; }

}  // namespace toolkit
