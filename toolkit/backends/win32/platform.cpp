#include <windows.h>
#include <ole2.h>

#include <memory>
#include <string>

#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/core/animation.hpp"
#include "toolkit/elements/canvas_painter.hpp"
#include "toolkit/text/gdi_font_source.hpp"
#include "toolkit/text/text_engine.hpp"

namespace toolkit {

// A thread that already chose the multithreaded apartment keeps it (RPC_E_CHANGED_MODE).
Win32Platform::OleApartment::OleApartment() : joined(SUCCEEDED(OleInitialize(nullptr))) {}

Win32Platform::OleApartment::~OleApartment() {
    if (joined) OleUninitialize();
}

Win32Platform::Win32Platform() : loop_(std::make_unique<Win32EventLoop>()), previous_platform_(current()) {
    set_current(this);
    Animations::instance().set_clock(&loop_->clock());
    // The GDI source opens faces only when text needs them.
    use_fonts(make_gdi_font_source());
}

Win32Platform::~Win32Platform() {
    if (TextService* service = text_service_.get(); service && &TextService::current() == service) {
        TextService::set_current(nullptr);
    }
    Animations::instance().set_clock(nullptr);
    if (current() == this) set_current(previous_platform_);
}

std::unique_ptr<WindowBackend> Win32Platform::create_window(WindowHost& host) {
    auto window = std::make_unique<Win32Window>(host, *loop_);
    if (window->native_handle()) return window;
    creation_error_ = "CreateWindowExW failed (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
}

EventLoop& Win32Platform::event_loop() { return *loop_; }

TextEngine* Win32Platform::text_engine() { return engine_.get(); }

void Win32Platform::use_fonts(std::shared_ptr<FontSource> source) {
    auto engine = std::make_unique<TextEngine>(std::move(source));
    auto service = std::make_unique<EngineTextService>(*engine);
    TextService::set_current(service.get());
    text_service_ = std::move(service);
    engine_ = std::move(engine);
}

}  // namespace toolkit
