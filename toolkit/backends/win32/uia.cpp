#include "toolkit/backends/win32/detail/uia.hpp"

#include <oleauto.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "toolkit/backends/win32/utf16.hpp"
#include "toolkit/core/rounding.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/window/window.hpp"

#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace toolkit::detail {

namespace {

// Values from the UI Automation headers MinGW lacks or names differently.
constexpr LONG CONTROL_TEXT = 50020, CONTROL_IMAGE = 50006, CONTROL_EDIT = 50004, CONTROL_COMBO_BOX = 50003;
constexpr PROPERTYID PROPERTY_CONTROL_TYPE = 30003,
                     PROPERTY_NAME = 30005, PROPERTY_HAS_KEYBOARD_FOCUS = 30008,
                     PROPERTY_IS_KEYBOARD_FOCUSABLE = 30009, PROPERTY_IS_ENABLED = 30010,
                     PROPERTY_HELP_TEXT = 30013, PROPERTY_IS_CONTROL = 30016,
                     PROPERTY_IS_CONTENT = 30017, PROPERTY_IS_OFFSCREEN = 30022, PROPERTY_FRAMEWORK_ID = 30024,
                     PROPERTY_VALUE = 30045, PROPERTY_VALUE_READ_ONLY = 30046, PROPERTY_EXPAND_STATE = 30070;
constexpr PATTERNID PATTERN_INVOKE = 10000, PATTERN_VALUE = 10002, PATTERN_EXPAND_COLLAPSE = 10005;
constexpr GUID IID_INVOKE_PROVIDER{0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};
constexpr GUID IID_VALUE_PROVIDER{0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};
constexpr GUID IID_EXPAND_COLLAPSE_PROVIDER{0xd847d3a5, 0xcab0, 0x4a98, {0x8c, 0x32, 0xec, 0xb4, 0x5c, 0x59, 0xad, 0x24}};
constexpr HRESULT ELEMENT_NOT_AVAILABLE = HRESULT(0x80040201);
constexpr HRESULT INVALID_OPERATION = HRESULT(0x80131509);

void set_bstr(VARIANT* v, const std::string& utf8) {
    v->vt = VT_BSTR;
    v->bstrVal = SysAllocString(win32::to_utf16(utf8).c_str());
}
void set_bool(VARIANT* v, bool b) {
    v->vt = VT_BOOL;
    v->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}
void set_int(VARIANT* v, LONG i) {
    v->vt = VT_I4;
    v->lVal = i;
}

LONG control_type(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::text: return CONTROL_TEXT;
    case AccessibleRole::image: return CONTROL_IMAGE;
    case AccessibleRole::text_input: return CONTROL_EDIT;
    case AccessibleRole::combo_box: return CONTROL_COMBO_BOX;
    case AccessibleRole::none: break;
    }
    return 0;
}

void entered(const char* method) {
    if (auto seam = uia_provider_entered.load(std::memory_order_relaxed)) seam(method);
}

template <class T>
T* load(HMODULE dll, const char* name) {
    return reinterpret_cast<T*>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

}  // namespace

UiaApi& uia_api() {
    static UiaApi api = [] {
        UiaApi a;
        if (HMODULE dll = LoadLibraryW(L"uiautomationcore.dll")) {
            a.return_raw_element_provider = load<LRESULT WINAPI(HWND, WPARAM, LPARAM, IRawElementProviderSimple*)>(
                dll, "UiaReturnRawElementProvider");
            a.host_provider_from_hwnd =
                load<HRESULT WINAPI(HWND, IRawElementProviderSimple**)>(dll, "UiaHostProviderFromHwnd");
            a.raise_property_changed = load<HRESULT WINAPI(IRawElementProviderSimple*, PROPERTYID, VARIANT, VARIANT)>(
                dll, "UiaRaiseAutomationPropertyChangedEvent");
            a.raise_structure_changed =
                load<HRESULT WINAPI(IRawElementProviderSimple*, int, int*, int)>(dll, "UiaRaiseStructureChangedEvent");
            a.clients_are_listening = load<BOOL WINAPI()>(dll, "UiaClientsAreListening");
            a.disconnect_provider = load<HRESULT WINAPI(IRawElementProviderSimple*)>(dll, "UiaDisconnectProvider");
        }
        return a;
    }();
    return api;
}

// Reference counting shared by both provider kinds.
class RefCounted {
public:
    virtual ~RefCounted() = default;

protected:
    ULONG add_ref() { return ++refs_; }
    ULONG release() {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<ULONG> refs_{1};
};

class UiaRootProvider final : public IRawElementProviderSimple,
                              public IRawElementProviderFragment,
                              public IRawElementProviderFragmentRoot,
                              RefCounted {
public:
    explicit UiaRootProvider(UiaBridge* bridge) : bridge_(bridge) {}
    void detach() { bridge_ = nullptr; }
    UiaBridge* bridge() const { return bridge_; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        entered("QueryInterface");
        if (!out) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple)) {
            *out = static_cast<IRawElementProviderSimple*>(this);
        } else if (riid == __uuidof(IRawElementProviderFragment)) {
            *out = static_cast<IRawElementProviderFragment*>(this);
        } else if (riid == __uuidof(IRawElementProviderFragmentRoot)) {
            *out = static_cast<IRawElementProviderFragmentRoot*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return add_ref(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* out) override {
        entered("get_ProviderOptions");
        *out = ProviderOptions(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** out) override {
        entered("GetPatternProvider");
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID id, VARIANT* out) override {
        entered("GetPropertyValue");
        out->vt = VT_EMPTY;
        if (!bridge_) return ELEMENT_NOT_AVAILABLE;
        if (id == PROPERTY_FRAMEWORK_ID) set_bstr(out, "toolkit");
        if (id == PROPERTY_NAME) {
            wchar_t title[256]{};
            GetWindowTextW(bridge_->hwnd(), title, 256);
            set_bstr(out, win32::to_utf8(title));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
        entered("get_HostRawElementProvider");
        *out = nullptr;
        if (!bridge_) return ELEMENT_NOT_AVAILABLE;
        if (auto f = uia_api().host_provider_from_hwnd) return f(bridge_->hwnd(), out);
        return S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
        entered("GetRuntimeId");
        *out = nullptr;  // the host provider gives the window's
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) override {
        entered("get_BoundingRectangle");
        *out = {};  // the host provider gives the window's
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
        entered("GetEmbeddedFragmentRoots");
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override {
        entered("SetFocus");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override {
        entered("get_FragmentRoot");
        *out = this;
        AddRef();
        return S_OK;
    }

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) override;
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override;

private:
    UiaBridge* bridge_;
};

class UiaElementProvider final : public IRawElementProviderSimple,
                                 public IRawElementProviderFragment,
                                 public UiaValueProvider,
                                 public UiaExpandCollapseProvider,
                                 public UiaInvokeProvider,
                                 RefCounted {
public:
    UiaElementProvider(UiaBridge* bridge, Element* element) : bridge_(bridge), element_(element) {}
    void detach() { bridge_ = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        entered("QueryInterface");
        if (!out) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple)) {
            *out = static_cast<IRawElementProviderSimple*>(this);
        } else if (riid == __uuidof(IRawElementProviderFragment)) {
            *out = static_cast<IRawElementProviderFragment*>(this);
        } else if (riid == IID_VALUE_PROVIDER && has_value()) {
            *out = static_cast<UiaValueProvider*>(this);
        } else if (riid == IID_EXPAND_COLLAPSE_PROVIDER && has_expand()) {
            *out = static_cast<UiaExpandCollapseProvider*>(this);
        } else if (riid == IID_INVOKE_PROVIDER && has_invoke()) {
            *out = static_cast<UiaInvokeProvider*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        static_cast<IRawElementProviderSimple*>(this)->AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return add_ref(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* out) override {
        entered("get_ProviderOptions");
        *out = ProviderOptions(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) override {
        entered("GetPatternProvider");
        *out = nullptr;
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        IUnknown* p = nullptr;
        if (pattern == PATTERN_VALUE && has_value()) p = static_cast<UiaValueProvider*>(this);
        if (pattern == PATTERN_EXPAND_COLLAPSE && has_expand()) p = static_cast<UiaExpandCollapseProvider*>(this);
        if (pattern == PATTERN_INVOKE && has_invoke()) p = static_cast<UiaInvokeProvider*>(this);
        if (p) {
            p->AddRef();
            *out = p;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID id, VARIANT* out) override {
        entered("GetPropertyValue");
        out->vt = VT_EMPTY;
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        Element& e = *element_;
        switch (id) {
        case PROPERTY_CONTROL_TYPE: set_int(out, control_type(e.accessible_role())); break;
        case PROPERTY_NAME: set_bstr(out, e.accessible_label()); break;
        case PROPERTY_HELP_TEXT:
            if (!e.accessible_placeholder().empty()) set_bstr(out, e.accessible_placeholder());
            break;
        case PROPERTY_IS_ENABLED: set_bool(out, e.accessible_enabled()); break;
        case PROPERTY_IS_OFFSCREEN: set_bool(out, !e.visible_in_window()); break;
        case PROPERTY_IS_CONTROL:
        case PROPERTY_IS_CONTENT: set_bool(out, true); break;
        case PROPERTY_IS_KEYBOARD_FOCUSABLE: set_bool(out, e.focusable()); break;
        case PROPERTY_HAS_KEYBOARD_FOCUS: set_bool(out, bridge_->window()->focused() == &e); break;
        case PROPERTY_FRAMEWORK_ID: set_bstr(out, "toolkit"); break;
        case PROPERTY_VALUE:
            if (has_value()) set_bstr(out, e.accessible_value());
            break;
        case PROPERTY_VALUE_READ_ONLY:
            if (has_value()) set_bool(out, read_only());
            break;
        case PROPERTY_EXPAND_STATE:
            if (has_expand()) set_int(out, expand_state());
            break;
        default: break;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
        entered("get_HostRawElementProvider");
        *out = nullptr;
        return S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override {
        entered("Navigate");
        *out = nullptr;
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        IRawElementProviderFragment* result = nullptr;
        const auto& list = bridge_->elements();
        const auto it = std::find(list.begin(), list.end(), element_);
        switch (direction) {
        case NavigateDirection_Parent: result = bridge_->root(); break;
        case NavigateDirection_NextSibling:
            if (it != list.end() && it + 1 != list.end()) result = bridge_->provider_for(*(it + 1));
            break;
        case NavigateDirection_PreviousSibling:
            if (it != list.begin() && it != list.end()) result = bridge_->provider_for(*(it - 1));
            break;
        default: break;  // fragments have no children of their own
        }
        if (result) result->AddRef();
        *out = result;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
        entered("GetRuntimeId");
        *out = nullptr;
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        SAFEARRAY* ids = SafeArrayCreateVector(VT_I4, 0, 2);
        if (!ids) return E_OUTOFMEMORY;
        LONG index = 0;
        LONG value = UIA_APPEND_RUNTIME_ID;
        SafeArrayPutElement(ids, &index, &value);
        index = 1;
        value = bridge_->id_of(element_);
        SafeArrayPutElement(ids, &index, &value);
        *out = ids;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) override {
        entered("get_BoundingRectangle");
        *out = {};
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        if (!element_->visible_in_window()) return S_OK;
        const float s = bridge_->window()->backend().scale_factor();
        const Point at = element_->window_position();
        POINT origin{0, 0};
        ClientToScreen(bridge_->hwnd(), &origin);
        const LONG left = round_saturate<LONG>(at.x * s), top = round_saturate<LONG>(at.y * s);
        out->left = origin.x + left;
        out->top = origin.y + top;
        out->width = round_saturate<LONG>((at.x + element_->width()) * s) - left;
        out->height = round_saturate<LONG>((at.y + element_->height()) * s) - top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
        entered("GetEmbeddedFragmentRoots");
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override {
        entered("SetFocus");
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        if (element_->focusable()) element_->focus();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override {
        entered("get_FragmentRoot");
        *out = nullptr;
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        *out = bridge_->root();
        (*out)->AddRef();
        return S_OK;
    }

    // Value
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override {
        entered("SetValue");
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        if (read_only() || !element_->accessible_enabled()) return INVALID_OPERATION;
        element_->accessible_action(AccessibleAction::set_value, win32::to_utf8(value ? value : L""));
        bridge_->window()->update();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override {
        entered("get_Value");
        *out = nullptr;
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        *out = SysAllocString(win32::to_utf16(element_->accessible_value()).c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) override {
        entered("get_IsReadOnly");
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        *out = read_only();
        return S_OK;
    }

    // Expand and collapse
    HRESULT STDMETHODCALLTYPE Expand() override {
        entered("Expand");
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        if (!element_->accessible_enabled() || !element_->supports(AccessibleAction::expand)) return INVALID_OPERATION;
        if (!element_->accessible_expanded()) element_->accessible_action(AccessibleAction::expand);
        bridge_->window()->update();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Collapse() override {
        entered("Collapse");
        // Only expanding is an action here; the open list closes itself.
        return live() ? INVALID_OPERATION : ELEMENT_NOT_AVAILABLE;
    }
    HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(int* out) override {
        entered("get_ExpandCollapseState");
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        *out = expand_state();
        return S_OK;
    }

    // Invoke
    HRESULT STDMETHODCALLTYPE Invoke() override {
        entered("Invoke");
        if (!live()) return ELEMENT_NOT_AVAILABLE;
        auto* area = dynamic_cast<TouchArea*>(element_);
        if (!area || !area->enabled()) return INVALID_OPERATION;
        area->clicked();
        bridge_->window()->update();
        return S_OK;
    }

private:
    bool live() const { return bridge_ && bridge_->alive(element_); }
    bool has_value() const {
        const AccessibleRole role = element_->accessible_role();
        return role == AccessibleRole::text_input || role == AccessibleRole::combo_box;
    }
    bool read_only() const {
        return element_->accessible_read_only() || !element_->supports(AccessibleAction::set_value);
    }
    bool has_expand() const { return element_->accessible_expandable(); }
    bool has_invoke() const {
        auto* area = dynamic_cast<TouchArea*>(element_);
        return area != nullptr;
    }
    int expand_state() const {
        return element_->accessible_expanded() ? expand_collapse_expanded : expand_collapse_collapsed;
    }

    UiaBridge* bridge_;
    Element* element_;
};

HRESULT UiaRootProvider::Navigate(NavigateDirection direction, IRawElementProviderFragment** out) {
    entered("Navigate");
    *out = nullptr;
    if (!bridge_) return ELEMENT_NOT_AVAILABLE;
    const auto& list = bridge_->elements();
    IRawElementProviderFragment* result = nullptr;
    if (!list.empty()) {
        if (direction == NavigateDirection_FirstChild) result = bridge_->provider_for(list.front());
        if (direction == NavigateDirection_LastChild) result = bridge_->provider_for(list.back());
    }
    if (result) result->AddRef();
    *out = result;
    return S_OK;
}

HRESULT UiaRootProvider::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) {
    entered("ElementProviderFromPoint");
    *out = nullptr;
    if (!bridge_) return ELEMENT_NOT_AVAILABLE;
    POINT p{saturate<LONG>(std::floor(x)), saturate<LONG>(std::floor(y))};
    ScreenToClient(bridge_->hwnd(), &p);
    const float s = bridge_->window()->backend().scale_factor();
    const Point at{float(p.x) / s, float(p.y) / s};
    // Later elements are drawn over earlier ones: the last one under the point wins.
    const auto& list = bridge_->elements();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Element* e = *it;
        if (!e->visible_in_window()) continue;
        const Point pos = e->window_position();
        if (at.x >= pos.x && at.y >= pos.y && at.x < pos.x + e->width() && at.y < pos.y + e->height()) {
            *out = bridge_->provider_for(e);
            (*out)->AddRef();
            return S_OK;
        }
    }
    return S_OK;
}

HRESULT UiaRootProvider::GetFocus(IRawElementProviderFragment** out) {
    entered("GetFocus");
    *out = nullptr;
    if (!bridge_) return ELEMENT_NOT_AVAILABLE;
    Element* focused = bridge_->window()->focused();
    if (focused && bridge_->alive(focused)) {
        *out = bridge_->provider_for(focused);
        (*out)->AddRef();
    }
    return S_OK;
}

UiaBridge::UiaBridge(HWND hwnd, Window& window) : hwnd_(hwnd), window_(&window), root_(new UiaRootProvider(this)) {}

UiaBridge::~UiaBridge() {
    auto& api = uia_api();
    // Detached first: disconnecting may call back into a provider, and the tree may already be
    // gone. Clients that still hold providers get "not available" from now on.
    root_->detach();
    for (auto& [e, p] : providers_) p->detach();
    if (api.return_raw_element_provider) api.return_raw_element_provider(hwnd_, 0, 0, nullptr);
    for (auto& [e, p] : providers_) {
        if (api.disconnect_provider) api.disconnect_provider(p);
        static_cast<IRawElementProviderSimple*>(p)->Release();
    }
    if (api.disconnect_provider) api.disconnect_provider(root_);
    static_cast<IRawElementProviderSimple*>(root_)->Release();
}

LRESULT UiaBridge::get_object(WPARAM wparam, LPARAM lparam) {
    if (static_cast<LONG>(lparam) != UIA_ROOT_OBJECT_ID) return 0;
    auto& api = uia_api();
    if (!api.return_raw_element_provider) return 0;
    return api.return_raw_element_provider(hwnd_, wparam, lparam, root_);
}

IRawElementProviderSimple* UiaBridge::root_provider() {
    static_cast<IRawElementProviderSimple*>(root_)->AddRef();
    return root_;
}

const std::vector<Element*>& UiaBridge::elements() {
    elements_.clear();
    window_->walk([this](Element& e) {
        if (e.accessible_role() != AccessibleRole::none) elements_.push_back(&e);
        return true;
    });
    return elements_;
}

bool UiaBridge::alive(const Element* e) {
    const auto& list = elements();
    return std::find(list.begin(), list.end(), e) != list.end();
}

UiaElementProvider* UiaBridge::provider_for(Element* e) {
    auto& slot = providers_[e];
    if (!slot) slot = new UiaElementProvider(this, e);
    return slot;
}

int UiaBridge::id_of(const Element* e) {
    auto [it, added] = ids_.emplace(e, next_id_);
    if (added) ++next_id_;
    return it->second;
}

UiaBridge::Snapshot UiaBridge::snapshot(Element& e) {
    return {e.accessible_label(), e.accessible_value(), e.accessible_enabled(), e.accessible_expanded(),
            !e.visible_in_window()};
}

void UiaBridge::after_dispatch() {
    auto& api = uia_api();
    if (!api.clients_are_listening || !api.clients_are_listening()) {
        have_last_ = false;
        return;
    }
    std::vector<std::pair<Element*, Snapshot>> now;
    for (Element* e : elements()) now.emplace_back(e, snapshot(*e));

    bool structure_changed = !have_last_ || now.size() != last_.size();
    for (std::size_t i = 0; !structure_changed && i < now.size(); ++i) structure_changed = now[i].first != last_[i].first;
    if (have_last_ && structure_changed && api.raise_structure_changed) {
        int runtime_id[] = {UIA_APPEND_RUNTIME_ID, 0};
        api.raise_structure_changed(root_, structure_children_invalidated, runtime_id, 2);
    }
    // Forget providers of elements that are gone, so a new element at the same address starts
    // afresh and the old provider answers "not available".
    for (auto it = providers_.begin(); it != providers_.end();) {
        const bool present = std::any_of(now.begin(), now.end(), [&](const auto& p) { return p.first == it->first; });
        if (!present) {
            it->second->detach();
            if (api.disconnect_provider) api.disconnect_provider(it->second);
            static_cast<IRawElementProviderSimple*>(it->second)->Release();
            ids_.erase(it->first);
            it = providers_.erase(it);
        } else {
            ++it;
        }
    }
    if (have_last_ && api.raise_property_changed) {
        for (const auto& [e, snap] : now) {
            auto old = std::find_if(last_.begin(), last_.end(), [&](const auto& p) { return p.first == e; });
            if (old == last_.end()) continue;
            auto it = providers_.find(e);
            if (it == providers_.end()) continue;  // no client has seen it yet
            IRawElementProviderSimple* p = it->second;
            VARIANT before, after;
            auto raise = [&](PROPERTYID id) {
                api.raise_property_changed(p, id, before, after);
                VariantClear(&before);
                VariantClear(&after);
            };
            if (old->second.label != snap.label) {
                set_bstr(&before, old->second.label);
                set_bstr(&after, snap.label);
                raise(PROPERTY_NAME);
            }
            if (old->second.value != snap.value) {
                set_bstr(&before, old->second.value);
                set_bstr(&after, snap.value);
                raise(PROPERTY_VALUE);
            }
            if (old->second.enabled != snap.enabled) {
                set_bool(&before, old->second.enabled);
                set_bool(&after, snap.enabled);
                raise(PROPERTY_IS_ENABLED);
            }
            if (old->second.expanded != snap.expanded) {
                set_int(&before, old->second.expanded ? expand_collapse_expanded : expand_collapse_collapsed);
                set_int(&after, snap.expanded ? expand_collapse_expanded : expand_collapse_collapsed);
                raise(PROPERTY_EXPAND_STATE);
            }
            if (old->second.offscreen != snap.offscreen) {
                set_bool(&before, old->second.offscreen);
                set_bool(&after, snap.offscreen);
                raise(PROPERTY_IS_OFFSCREEN);
            }
        }
    }
    last_ = std::move(now);
    have_last_ = true;
}

}  // namespace toolkit::detail
