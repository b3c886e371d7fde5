#pragma once
// UI Automation for a toolkit window: a fragment root on the window, one fragment per element
// that has an accessible role. Internal to the Win32 backend (and its tests).

#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace toolkit {
class Element;
class Window;
}

// COM objects die through Release, never through a base pointer's destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace toolkit::detail {

// From uiautomationcoreapi.h, which does not compile as C++ (a parameter named `new`).
inline constexpr LONG UIA_ROOT_OBJECT_ID = -25;
inline constexpr int UIA_APPEND_RUNTIME_ID = 3;

// The control patterns MinGW's headers leave out.
enum ExpandCollapseStateValue { expand_collapse_collapsed = 0, expand_collapse_expanded = 1, expand_collapse_leaf = 3 };
enum StructureChange { structure_child_added = 0, structure_child_removed = 1, structure_children_invalidated = 2 };

MIDL_INTERFACE("54fcb24b-e18e-47a2-b4d3-eccbe77599a2")
UiaInvokeProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
MIDL_INTERFACE("c7935180-6fb3-4201-b174-7df73adbf64a")
UiaValueProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR * value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL * read_only) = 0;
};
MIDL_INTERFACE("d847d3a5-cab0-4a98-8c32-ecb45c59ad24")
UiaExpandCollapseProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Expand() = 0;
    virtual HRESULT STDMETHODCALLTYPE Collapse() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(int* state) = 0;
};

// uiautomationcore.dll, loaded at run time (MinGW has no import library for it). Tests may
// replace the entries to watch what is raised.
struct UiaApi {
    LRESULT(WINAPI* return_raw_element_provider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
    HRESULT(WINAPI* host_provider_from_hwnd)(HWND, IRawElementProviderSimple**) = nullptr;
    HRESULT(WINAPI* raise_property_changed)(IRawElementProviderSimple*, PROPERTYID, VARIANT, VARIANT) = nullptr;
    HRESULT(WINAPI* raise_structure_changed)(IRawElementProviderSimple*, int, int*, int) = nullptr;
    BOOL(WINAPI* clients_are_listening)() = nullptr;
    HRESULT(WINAPI* disconnect_provider)(IRawElementProviderSimple*) = nullptr;
};
UiaApi& uia_api();

// Tests: told each provider method's name as it starts, on the thread that runs it (AddRef and
// Release, which any thread may call, aside).
inline std::atomic<void (*)(const char* method)> uia_provider_entered{nullptr};

class UiaElementProvider;
class UiaRootProvider;

// Owns the providers of one window and keeps them in step with its tree.
class UiaBridge {
public:
    UiaBridge(HWND hwnd, Window& window);
    ~UiaBridge();
    UiaBridge(const UiaBridge&) = delete;
    UiaBridge& operator=(const UiaBridge&) = delete;

    // Answers WM_GETOBJECT for UiaRootObjectId; 0 otherwise.
    LRESULT get_object(WPARAM wparam, LPARAM lparam);
    // After each dispatch: raises structure and property changes when clients listen.
    void after_dispatch();
    // The window's root provider (a new reference).
    IRawElementProviderSimple* root_provider();

    // For the providers.
    HWND hwnd() const { return hwnd_; }
    Window* window() const { return window_; }
    // The accessible elements in tree order (with the instances of dynamic places).
    const std::vector<Element*>& elements();
    bool alive(const Element* e);
    UiaElementProvider* provider_for(Element* e);
    UiaRootProvider* root() const { return root_; }
    int id_of(const Element* e);

private:
    struct Snapshot {
        std::string label, value;
        bool enabled, expanded, offscreen;
    };
    void refresh();
    Snapshot snapshot(Element& e);

    HWND hwnd_;
    Window* window_;
    UiaRootProvider* root_;
    std::vector<Element*> elements_;
    bool elements_valid_ = false;
    std::map<const Element*, UiaElementProvider*> providers_;
    std::map<const Element*, int> ids_;
    int next_id_ = 1;
    std::vector<std::pair<Element*, Snapshot>> last_;
    bool have_last_ = false;
};

}  // namespace toolkit::detail

#pragma GCC diagnostic pop
