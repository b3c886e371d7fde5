#include "picker/picker.hpp"

#include <windowsx.h>

#include <dwmapi.h>
#include <imm.h>
#include <shellscalingapi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "picker/detail/testing.hpp"
#include "toolkit/backends/win32/utf16.hpp"

namespace shadeloom {

namespace {

using picker_detail::GdiText;

std::int64_t g_gdi_objects = 0;
picker_detail::Faults g_faults;

constexpr DWORD DWMWA_TRANSITIONS_OFF = 3;  // DWMWA_TRANSITIONS_FORCEDISABLED
constexpr wchar_t CLASS_NAME[] = L"Larkwell.Shadeloom.Picker";

void set_transitions_disabled(HWND window, BOOL disabled) {
    DwmSetWindowAttribute(window, DWMWA_TRANSITIONS_OFF, &disabled, sizeof disabled);
}

// UTF-16 without allocating for the short texts of the magnifier.
class WideText {
public:
    explicit WideText(std::string_view text) {
        wchar_t* dst = small_;
        if (text.size() > std::size(small_)) {
            large_.resize(text.size());
            dst = large_.data();
        }
        data_ = dst;
        size_ = static_cast<int>(toolkit::win32::to_utf16(text, dst));
    }
    const wchar_t* data() const { return data_; }
    int size() const { return size_; }

private:
    wchar_t small_[64];
    std::wstring large_;
    const wchar_t* data_ = nullptr;
    int size_ = 0;
};

toolkit::win32::FontOwner create_ui_font(std::int32_t pixel_height, std::int32_t weight, const std::wstring& family) {
    toolkit::win32::FontOwner font(CreateFontW(-pixel_height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, 0,
                                               family.c_str()));
    if (font) ++g_gdi_objects;
    return font;
}

void delete_font(toolkit::win32::FontOwner& font) {
    if (font) {
        font.reset();
        --g_gdi_objects;
    }
}

TextExtent text_extent(HDC dc, HFONT font, std::string_view text) {
    const WideText w(text);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, w.data(), w.size(), &size);
    SelectObject(dc, old);
    return TextExtent{size.cx, size.cy};
}

void draw_text(HDC dc, HFONT font, std::uint32_t rgb, std::int32_t x, std::int32_t y, std::string_view text) {
    const WideText w(text);
    const HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    TextOutW(dc, x, y, w.data(), w.size());
    SelectObject(dc, old);
}

// The open pick. Lives in g_state exactly while the overlay exists.
struct PickerState {
    std::optional<DibSurface> magnifier;
    std::optional<DibSurface> hint_surface;
    std::string hint_text;
    std::uint32_t spot_size = 1;
    std::uint32_t zoom_setting = 10;
    bool hex_upper = true, hex_hash = true;
    HWND overlay_window = nullptr;
    std::int32_t origin_x = 0, origin_y = 0;
    DibSurface capture;
    std::vector<PixelRect> monitors;  // capture coordinates
    PixelRect hint_rect{0, 0, 0, 0};
    MagnifierRenderer renderer;  // holds the scale of the last render
    std::unique_ptr<GdiText> text;
    std::int32_t cursor_x = 0, cursor_y = 0;
    PixelRect magnifier_rect{0, 0, 0, 0};
    std::uint32_t zoom_index = 3;
    std::int32_t wheel_remainder = 0;  // wheel delta short of a whole notch
    std::function<void(PickResult)> completion;
    std::function<bool(std::function<void()>)> post;
    bool left_down = false, right_down = false;
};

struct PickerCompletion {
    std::function<void(PickResult)> callback;
    PickResult result;
};

// Owned through pointers: taking one moves nothing but the pointer and leaves null behind,
// so no state is ever half moved out.
std::unique_ptr<PickerState> g_state;
std::unique_ptr<PickerCompletion> g_completion;  // waits for deliver_pick_result

// Borrows of g_state must never span a call that can re-enter the window
// procedure; a violation aborts instead of reading a state that is gone.
int g_borrows = 0;
struct Borrow {
    Borrow() { ++g_borrows; }
    ~Borrow() { --g_borrows; }
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
};
void check_unborrowed() {
    if (g_borrows != 0) std::abort();
}

CaptureView capture_view(const PickerState& state) {
    return CaptureView{state.capture.pixels(), state.capture.width(), state.capture.height(), state.monitors};
}

MonitorAt monitor_in_capture(const PickerState& state) {
    MonitorAt m = monitor_at(state.cursor_x + state.origin_x, state.cursor_y + state.origin_y);
    m.rect = PixelRect{m.rect.left - state.origin_x, m.rect.top - state.origin_y, m.rect.right - state.origin_x,
                     m.rect.bottom - state.origin_y};
    return m;
}

PixelRect draw_magnifier(PickerState& state) {
    const MonitorAt mon = monitor_in_capture(state);
    state.renderer.set_scale(mon.scale);
    const MagnifierLayout& m = state.renderer.layout();
    if (!state.magnifier || state.magnifier->width() != m.width || state.magnifier->height() != m.height) {
        state.magnifier.reset();
        if (!g_faults.magnifier) state.magnifier = create_dib(m.width, m.height);
        if (!state.magnifier) return PixelRect{0, 0, 0, 0};
    }
    const MagnifierFrame frame{state.cursor_x, state.cursor_y, mon.rect, state.zoom_index,
                               state.spot_size, state.hex_upper, state.hex_hash};
    const OverlayView view{capture_view(state), state.hint_surface ? state.hint_surface->pixels() : nullptr,
                           state.hint_rect};
    state.text->set_target(state.magnifier->dc());
    state.renderer.render(state.magnifier->buffer(), view, frame, state.text->painter());
    GdiFlush();
    return state.renderer.place(frame);
}

void render_bubble(PickerState& state) {
    const double s = state.renderer.scale();
    const TextPainter& painter = state.text->painter();
    PixelRect rect{0, 0, 0, 0};
    {
        std::optional<DibSurface> probe = create_dib(1, 1);
        if (!probe) return;
        state.text->set_target(probe->dc());
        rect = hint_bubble_rect(painter, state.hint_text, s,
                                monitor_at(state.cursor_x + state.origin_x, state.cursor_y + state.origin_y).rect,
                                state.origin_x, state.origin_y);
    }
    if (!g_faults.bubble) state.hint_surface = create_dib(rect.right - rect.left, rect.bottom - rect.top);
    if (!state.hint_surface) return;
    state.text->set_target(state.hint_surface->dc());
    render_hint_bubble(state.hint_surface->buffer(), capture_view(state), rect, s, painter, state.hint_text);
    GdiFlush();
    state.hint_rect = rect;
}

std::vector<PixelRect> monitor_rects(std::int32_t origin_x, std::int32_t origin_y) {
    struct Walk {
        std::vector<PixelRect> rects;
        std::int32_t ox, oy;
    } walk{{}, origin_x, origin_y};
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT r, LPARAM data) -> BOOL {
            auto* w = reinterpret_cast<Walk*>(data);
            w->rects.push_back(PixelRect{r->left - w->ox, r->top - w->oy, r->right - w->ox, r->bottom - w->oy});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.rects;
}

void picker_refresh(std::int32_t x, std::int32_t y) {
    HWND window = nullptr;
    PixelRect before{}, after{};
    {
        if (!g_state) return;
        const Borrow borrow;
        PickerState& state = *g_state;
        state.cursor_x = x;
        state.cursor_y = y;
        before = state.magnifier_rect;
        after = state.magnifier_rect = draw_magnifier(state);
        window = state.overlay_window;
    }
    check_unborrowed();
    const RECT old_rect{before.left, before.top, before.right, before.bottom};
    const RECT new_rect{after.left, after.top, after.right, after.bottom};
    InvalidateRect(window, &old_rect, FALSE);
    InvalidateRect(window, &new_rect, FALSE);
    UpdateWindow(window);
}

void picker_zoom_step(std::int32_t delta) {
    std::int32_t x = 0, y = 0;
    {
        if (!g_state) return;
        const Borrow borrow;
        g_state->zoom_index = step_zoom_index(g_state->zoom_index, delta);
        x = g_state->cursor_x;
        y = g_state->cursor_y;
    }
    picker_refresh(x, y);
}

void picker_wheel(std::int32_t delta) {
    std::int32_t steps = 0;
    {
        if (!g_state) return;
        const Borrow borrow;
        const WheelSteps w = wheel_steps(g_state->wheel_remainder, delta);
        g_state->wheel_remainder = w.remainder;
        steps = w.steps;
    }
    if (steps != 0) picker_zoom_step(steps);
}

void nudge_cursor(std::int32_t dx, std::int32_t dy) {
    POINT p{0, 0};
    if (GetCursorPos(&p)) SetCursorPos(p.x + dx, p.y + dy);
}

// Swaps the press flag and gives the old value; false without a pick.
bool set_button_flag(bool left, bool value) {
    if (!g_state) return false;
    const Borrow borrow;
    return std::exchange(left ? g_state->left_down : g_state->right_down, value);
}

void picker_confirm() {
    std::optional<Rgb> color;
    if (g_state) {
        const Borrow borrow;
        color = sample_average(capture_view(*g_state), g_state->spot_size, g_state->cursor_x, g_state->cursor_y);
    }
    picker_finish(color ? PickResult{true, *color} : PickResult{});
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    if (g_state) {
        const Borrow borrow;
        const PickerState& state = *g_state;
        const PixelRect& m = state.magnifier_rect;
        ExcludeClipRect(dc, m.left, m.top, m.right, m.bottom);
        const RECT& r = ps.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, state.capture.dc(), r.left, r.top, SRCCOPY);
        if (state.hint_surface) {
            BitBlt(dc, state.hint_rect.left, state.hint_rect.top, state.hint_surface->width(),
                   state.hint_surface->height(), state.hint_surface->dc(), 0, 0, SRCCOPY);
        }
        SelectClipRgn(dc, nullptr);
        if (state.magnifier) {
            BitBlt(dc, m.left, m.top, state.magnifier->width(), state.magnifier->height(), state.magnifier->dc(), 0, 0,
                   SRCCOPY);
        }
    }
    EndPaint(window, &ps);
}

void on_key(WPARAM key) {
    const std::int32_t step = GetKeyState(VK_SHIFT) < 0 ? 10 : 1;
    switch (key) {
    case VK_RETURN:
    case VK_SPACE: picker_confirm(); break;
    case VK_ESCAPE: picker_finish(PickResult{}); break;
    case VK_LEFT: nudge_cursor(-step, 0); break;
    case VK_UP: nudge_cursor(0, -step); break;
    case VK_RIGHT: nudge_cursor(step, 0); break;
    case VK_DOWN: nudge_cursor(0, step); break;
    case VK_ADD:
    case VK_OEM_PLUS: picker_zoom_step(1); break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: picker_zoom_step(-1); break;
    default: break;  // swallowed
    }
}

LRESULT CALLBACK picker_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    const std::int32_t x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) picker_finish(PickResult{});
        return 0;
    case WM_PAINT: paint(window); return 0;
    case WM_CLOSE: picker_finish(PickResult{}); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN: on_key(wparam); return 0;
    case WM_MOUSEMOVE: picker_refresh(x, y); return 0;
    case WM_LBUTTONDOWN:
        set_button_flag(true, true);
        SetCapture(window);
        return 0;
    case WM_LBUTTONUP:
        if (set_button_flag(true, false)) {
            picker_refresh(x, y);
            picker_confirm();
        }
        return 0;
    case WM_RBUTTONDOWN: set_button_flag(false, true); return 0;
    case WM_RBUTTONUP:
        if (set_button_flag(false, false)) picker_finish(PickResult{});
        return 0;
    case WM_MOUSEWHEEL: picker_wheel(GET_WHEEL_DELTA_WPARAM(wparam)); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

DibSurface::DibSurface(toolkit::win32::DibSection dib) noexcept : dib_(std::move(dib)) { g_gdi_objects += 2; }

DibSurface& DibSurface::operator=(DibSurface&& other) noexcept {
    if (this != &other) {
        uncount();
        dib_ = std::move(other.dib_);
    }
    return *this;
}

DibSurface::~DibSurface() { uncount(); }

void DibSurface::uncount() noexcept {
    if (dib_.dc()) g_gdi_objects -= 2;  // a moved-from surface holds nothing
}

std::optional<DibSurface> create_dib(std::int32_t w, std::int32_t h) {
    std::optional<toolkit::win32::DibSection> dib = toolkit::win32::DibSection::create(nullptr, w, h);
    if (!dib) return std::nullopt;
    return DibSurface(*std::move(dib));
}

bool is_picking() { return g_state != nullptr; }

bool open_picker_overlay(PickHost host) {
    if (is_picking()) return false;
    const std::int32_t ox = GetSystemMetrics(SM_XVIRTUALSCREEN), oy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const std::int32_t width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    std::optional<DibSurface> capture;
    if (!g_faults.capture) capture = create_dib(width, height);
    if (!capture) return false;
    {
        const HDC screen = GetDC(nullptr);
        BitBlt(capture->dc(), 0, 0, width, height, screen, ox, oy, SRCCOPY | CAPTUREBLT);
        ReleaseDC(nullptr, screen);
        GdiFlush();
    }

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = picker_wnd_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    wc.lpszClassName = CLASS_NAME;
    RegisterClassExW(&wc);  // already registered by an earlier pick: fine
    const HWND window =
        g_faults.window ? nullptr
                        : CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, CLASS_NAME, L"Shadeloom Picker", WS_POPUP,
                                          ox, oy, width, height, nullptr, nullptr, instance, nullptr);
    if (!window) return false;
    set_transitions_disabled(window, TRUE);
    // No input context: an IME left on by a text field would otherwise take
    // the keys first and hand them on as VK_PROCESSKEY.
    ImmAssociateContext(window, nullptr);

    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    PickerState state{.magnifier = std::nullopt,
                   .hint_surface = std::nullopt,
                   .hint_text = std::move(host.hint_text),
                   .spot_size = host.spot_size,
                   .zoom_setting = host.zoom,
                   .hex_upper = host.hex_upper,
                   .hex_hash = host.hex_hash,
                   .overlay_window = window,
                   .origin_x = ox,
                   .origin_y = oy,
                   .capture = std::move(*capture),
                   .monitors = monitor_rects(ox, oy),
                   .hint_rect = {0, 0, 0, 0},
                   .renderer = {},
                   .text = std::make_unique<GdiText>(host.font_family),
                   .cursor_x = cursor.x - ox,
                   .cursor_y = cursor.y - oy,
                   .magnifier_rect = {0, 0, 0, 0},
                   .zoom_index = start_zoom_index(host.zoom),
                   .wheel_remainder = 0,
                   .completion = std::move(host.completion),
                   .post = std::move(host.post),
                   .left_down = false,
                   .right_down = false};
    // The bubble comes first, at the cursor monitor's scale, so that the
    // magnifier's shadows can be mixed over it.
    state.renderer.set_scale(monitor_in_capture(state).scale);
    if (!state.hint_text.empty()) render_bubble(state);
    state.magnifier_rect = draw_magnifier(state);

    g_state = std::make_unique<PickerState>(std::move(state));
    check_unborrowed();
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    UpdateWindow(window);
    return true;
}

void picker_finish(PickResult result) {
    if (!g_state) return;
    check_unborrowed();
    // Out of the cell first: DestroyWindow sends WA_INACTIVE and
    // WM_CAPTURECHANGED, which must find no pick open.
    std::unique_ptr<PickerState> state = std::move(g_state);
    ReleaseCapture();
    DestroyWindow(state->overlay_window);
    std::function<void(PickResult)> completion = std::move(state->completion);
    auto post = std::move(state->post);
    state.reset();
    if (completion) {
        g_completion.reset();  // a callable still waiting is dropped unrun
        g_completion = std::make_unique<PickerCompletion>(PickerCompletion{std::move(completion), result});
        if (post) post([] { deliver_pick_result(); });
    }
}

void deliver_pick_result() {
    const std::unique_ptr<PickerCompletion> c = std::move(g_completion);
    if (c) c->callback(c->result);
}

MonitorAt monitor_at(std::int32_t x, std::int32_t y) {
    const HMONITOR monitor = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    MonitorAt out{PixelRect{0, 0, 0, 0}, 1.0};
    if (GetMonitorInfoW(monitor, &info)) {
        out.rect = PixelRect{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
    }
    UINT dpi_x = 96, dpi_y = 96;
    if (SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y))) out.scale = dpi_x / 96.0;
    return out;
}

namespace picker_detail {

Faults& faults() { return g_faults; }
std::int64_t live_gdi_objects() { return g_gdi_objects; }
HWND overlay_window() { return g_state ? g_state->overlay_window : nullptr; }
PixelRect magnifier_rect() { return g_state ? g_state->magnifier_rect : PixelRect{0, 0, 0, 0}; }
PixelRect hint_rect() { return g_state ? g_state->hint_rect : PixelRect{0, 0, 0, 0}; }
std::uint32_t zoom_index() { return g_state ? g_state->zoom_index : 0; }
double magnifier_scale() { return g_state ? g_state->renderer.scale() : 0; }

GdiText::GdiText(std::string family) : family_(toolkit::win32::to_utf16(family.empty() ? std::string("Segoe UI") : family)) {
    painter_.measure = [this](std::string_view text, std::int32_t px, std::int32_t weight) {
        return target_ ? text_extent(target_, font_for(px, weight), text) : TextExtent{0, 0};
    };
    painter_.draw = [this](PixelBuffer, std::int32_t x, std::int32_t top, std::uint32_t rgb, std::string_view text,
                           std::int32_t px, std::int32_t weight) {
        if (target_) draw_text(target_, font_for(px, weight), rgb, x, top, text);
    };
}

GdiText::~GdiText() {
    for (Font& f : fonts_) delete_font(f.font);
}

HFONT GdiText::font_for(std::int32_t px, std::int32_t weight) {
    // One slot per weight: a scale change remakes both.
    Font& slot = fonts_[weight == HEX_TEXT_WEIGHT ? 0 : 1];
    if (!slot.font || slot.px != px || slot.weight != weight) {
        delete_font(slot.font);
        slot.font = create_ui_font(px, weight, family_);
        slot.px = px;
        slot.weight = weight;
    }
    return slot.font.get();
}

}  // namespace picker_detail

}  // namespace shadeloom
