#include <doctest/doctest.h>

#include <windows.h>
#include <ole2.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_host.hpp"
#include "uia_client.hpp"
#include "toolkit/backends/win32/detail/uia.hpp"
#include "toolkit/backends/win32/utf16.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/window/window.hpp"

using namespace std::chrono_literals;
using namespace test;
using toolkit::detail::UiaApi;

namespace {

constexpr PROPERTYID NAME = 30005, CONTROL_TYPE = 30003, IS_ENABLED = 30010, IS_OFFSCREEN = 30022,
                     VALUE = 30045, EXPAND_STATE = 30070;
constexpr PATTERNID VALUE_PATTERN = 10002, EXPAND_PATTERN = 10005, INVOKE_PATTERN = 10000;

struct Scene {
    Win32Platform platform;
    Window window;
    Text& title = window.add<Text>();
    ImageView& icon = window.add<ImageView>();
    TextInput& input = window.add<TextInput>();
    TouchArea& combo = window.add<TouchArea>();
    Element& hidden = window.add<Element>();
    Text& hidden_text = hidden.add<Text>();
    Property<bool> expanded{false};
    int edits = 0;

    Scene() {
        window.set_size({300, 200});
        title.text = "Shadeloom";
        title.x = 10, title.y = 10, title.width = 100, title.height = 20;
        icon.x = 120, icon.y = 10, icon.width = 18, icon.height = 18;
        icon.accessible();
        input.x = 10, input.y = 40, input.width = 200, input.height = 30;
        input.text = "#FF6B35";
        input.edited = [this] { ++edits; };
        combo.x = 10, combo.y = 80, combo.width = 150, combo.height = 30;
        auto& a = combo.accessible();
        a.role = AccessibleRole::combo_box;
        a.expandable = true;
        a.expanded = [this] { return expanded(); };
        a.value = "English";
        a.expand = [this] { expanded = true; };
        hidden.visible = false;
        hidden_text.text = "Hidden";
        window.set_position({100, 100});
        window.show();
        REQUIRE(enable_ui_automation(window));
        REQUIRE(pump_until(platform.win32_event_loop(), [this] { return at_rest(window); }));
    }
    HWND hwnd() { return static_cast<HWND>(window.native_handle()); }
    IRawElementProviderFragmentRoot* root() {
        auto* simple = static_cast<IRawElementProviderSimple*>(
            static_cast<Win32Window&>(window.backend()).accessibility_root());
        IRawElementProviderFragmentRoot* r = nullptr;
        simple->QueryInterface(__uuidof(IRawElementProviderFragmentRoot), reinterpret_cast<void**>(&r));
        simple->Release();
        return r;
    }
};

// The fragments under the root in order, each a new reference.
std::vector<IRawElementProviderFragment*> children(IRawElementProviderFragmentRoot* root) {
    std::vector<IRawElementProviderFragment*> out;
    IRawElementProviderFragment* as_fragment = nullptr;
    root->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void**>(&as_fragment));
    IRawElementProviderFragment* child = nullptr;
    as_fragment->Navigate(NavigateDirection_FirstChild, &child);
    as_fragment->Release();
    while (child) {
        out.push_back(child);
        IRawElementProviderFragment* next = nullptr;
        child->Navigate(NavigateDirection_NextSibling, &next);
        child = next;
    }
    return out;
}

IRawElementProviderSimple* simple(IUnknown* p) {
    IRawElementProviderSimple* s = nullptr;
    p->QueryInterface(__uuidof(IRawElementProviderSimple), reinterpret_cast<void**>(&s));
    s->Release();  // borrowed for the test's use
    return s;
}

std::string string_property(IUnknown* p, PROPERTYID id) {
    VARIANT v;
    VariantInit(&v);
    simple(p)->GetPropertyValue(id, &v);
    std::string out = v.vt == VT_BSTR ? win32::to_utf8(v.bstrVal) : "<none>";
    VariantClear(&v);
    return out;
}

long int_property(IUnknown* p, PROPERTYID id) {
    VARIANT v;
    VariantInit(&v);
    simple(p)->GetPropertyValue(id, &v);
    long out = v.vt == VT_I4 ? v.lVal : v.vt == VT_BOOL ? (v.boolVal ? 1 : 0) : -1;
    VariantClear(&v);
    return out;
}

template <class T>
T* pattern(IUnknown* p, PATTERNID id) {
    IUnknown* unknown = nullptr;
    simple(p)->GetPatternProvider(id, &unknown);
    return static_cast<T*>(static_cast<void*>(unknown));
}

void release_all(std::vector<IRawElementProviderFragment*>& v) {
    for (auto* p : v) p->Release();
    v.clear();
}

}  // namespace

TEST_CASE("UI Automation answers: roles, names, values, expansion, bounds and offscreen") {
    Scene s;
    if (toolkit::detail::uia_api().return_raw_element_provider) {
        CHECK(SendMessageW(s.hwnd(), WM_GETOBJECT, 0, LPARAM(toolkit::detail::UIA_ROOT_OBJECT_ID)) != 0);
    }
    IRawElementProviderFragmentRoot* root = s.root();
    REQUIRE(root);
    auto kids = children(root);
    REQUIRE(kids.size() == 5);

    struct Expect {
        long control_type;
        const char* name;
        bool offscreen;
    };
    const Expect expected[] = {
        {50020, "Shadeloom", false}, {50006, "", false}, {50004, "", false}, {50003, "", false}, {50020, "Hidden", true},
    };
    for (std::size_t i = 0; i < kids.size(); ++i) {
        CAPTURE(i);
        CHECK(int_property(kids[i], CONTROL_TYPE) == expected[i].control_type);
        CHECK(string_property(kids[i], NAME) == expected[i].name);
        CHECK(int_property(kids[i], IS_OFFSCREEN) == expected[i].offscreen);
        CHECK(int_property(kids[i], IS_ENABLED) == 1);
    }

    // Bounding rectangles are in screen pixels.
    UiaRect r{};
    kids[2]->get_BoundingRectangle(&r);
    CHECK(r.left == 110);
    CHECK(r.top == 140);
    CHECK(r.width == 200);
    CHECK(r.height == 30);

    // Value pattern of the text input: read, write (as typed: the edited notification runs).
    auto* value = pattern<toolkit::detail::UiaValueProvider>(kids[2], VALUE_PATTERN);
    REQUIRE(value);
    BSTR text = nullptr;
    value->get_Value(&text);
    CHECK(win32::to_utf8(text) == "#FF6B35");
    SysFreeString(text);
    BOOL read_only = TRUE;
    value->get_IsReadOnly(&read_only);
    CHECK_FALSE(read_only);
    CHECK(value->SetValue(L"#00FF00") == S_OK);
    CHECK(s.input.text() == "#00FF00");
    CHECK(s.edits == 1);
    value->Release();
    CHECK(pattern<toolkit::detail::UiaValueProvider>(kids[0], VALUE_PATTERN) == nullptr);

    // The combo box: value, expand/collapse state and the expand action; invoke as it is clickable.
    CHECK(string_property(kids[3], VALUE) == "English");
    auto* expand = pattern<toolkit::detail::UiaExpandCollapseProvider>(kids[3], EXPAND_PATTERN);
    REQUIRE(expand);
    CHECK(int_property(kids[3], EXPAND_STATE) == 0);
    CHECK(expand->Expand() == S_OK);
    CHECK(s.expanded());
    CHECK(int_property(kids[3], EXPAND_STATE) == 1);
    expand->Release();
    auto* invoke = pattern<toolkit::detail::UiaInvokeProvider>(kids[3], INVOKE_PATTERN);
    CHECK(invoke != nullptr);
    if (invoke) invoke->Release();

    // Hit testing through the root, and the focused element.
    IRawElementProviderFragment* hit = nullptr;
    root->ElementProviderFromPoint(100 + 50, 100 + 95, &hit);
    REQUIRE(hit);
    CHECK(int_property(hit, CONTROL_TYPE) == 50003);
    hit->Release();
    s.input.focus();
    IRawElementProviderFragment* focused = nullptr;
    root->GetFocus(&focused);
    REQUIRE(focused);
    CHECK(int_property(focused, CONTROL_TYPE) == 50004);
    focused->Release();

    // An element that goes away answers "not available".
    IRawElementProviderFragment* gone = kids[4];
    gone->AddRef();
    release_all(kids);
    s.window.root().remove_child(s.hidden);
    VARIANT v;
    VariantInit(&v);
    CHECK(simple(gone)->GetPropertyValue(NAME, &v) == HRESULT(0x80040201));
    gone->Release();
    CHECK(children(root).size() == 4);
    for (auto* p : children(root)) p->Release();
    root->Release();
}

namespace {
struct Raised {
    std::vector<PROPERTYID> properties;
    int structure = 0;
};
Raised raised;
HRESULT WINAPI fake_property(IRawElementProviderSimple*, PROPERTYID id, VARIANT, VARIANT) {
    raised.properties.push_back(id);
    return S_OK;
}
HRESULT WINAPI fake_structure(IRawElementProviderSimple*, int, int*, int) {
    ++raised.structure;
    return S_OK;
}
BOOL WINAPI listening() { return TRUE; }
}  // namespace

TEST_CASE("structure and property changes are raised while clients listen") {
    Scene s;
    UiaApi& api = toolkit::detail::uia_api();
    const UiaApi saved = api;
    api.raise_property_changed = fake_property;
    api.raise_structure_changed = fake_structure;
    api.clients_are_listening = listening;
    auto& loop = s.platform.win32_event_loop();
    IRawElementProviderFragmentRoot* root = s.root();
    auto kids = children(root);  // a client has seen every fragment
    // A marker posted after the changes runs once their dispatches, and what those raised, are over.
    auto run_posted = [&] {
        auto done = std::make_shared<bool>(false);
        loop.post([done] { *done = true; });
        return pump_until(loop, [done] { return *done; });
    };
    REQUIRE(run_posted());  // the bridge's first look, with the clients listening
    raised = {};

    loop.post([&] { s.title.text = "Shadeloom 1.0"; });
    CHECK(run_posted());
    CHECK(raised.properties == std::vector<PROPERTYID>{NAME});
    CHECK(raised.structure == 0);

    raised = {};
    loop.post([&] { s.hidden.visible = true; });
    loop.post([&] { s.expanded = true; });
    CHECK(run_posted());
    // Two dispatches: the subtree shown first, then the expansion.
    CHECK(raised.properties == std::vector<PROPERTYID>{IS_OFFSCREEN, EXPAND_STATE});

    raised = {};
    loop.post([&] { s.window.add<Text>().text = "New"; });
    CHECK(run_posted());
    CHECK(raised.structure == 1);

    // Nothing changes, nothing is raised.
    raised = {};
    pump_for(loop, 20ms);  // nothing may be raised within this
    CHECK(raised.properties.empty());
    CHECK(raised.structure == 0);

    release_all(kids);
    root->Release();
    api = saved;
}

TEST_CASE("a UI Automation client on another thread reaches the window's providers") {
    UiaClient client;
    REQUIRE_MESSAGE(client.usable(), "uiautomationcore.dll has no client node API");
    Scene s;
    s.window.title = "Shadeloom";
    auto& loop = s.platform.win32_event_loop();
    HWND hwnd = s.hwnd();
    REQUIRE(pump_until(loop, [&] {
        wchar_t text[32] = {};
        GetWindowTextW(hwnd, text, 32);
        return std::wstring(text) == L"Shadeloom";
    }));
    std::atomic<bool> done{false};
    HRESULT node_result = E_FAIL;
    std::string framework, name;
    // The client blocks on WM_GETOBJECT, which the UI thread answers while it pumps.
    std::thread worker([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        UiaClient::Node node = nullptr;
        node_result = client.node_from_handle(hwnd, &node);
        if (SUCCEEDED(node_result) && node) {
            framework = client.text(node, 30024);
            name = client.text(node, NAME);
            client.release(node);
        }
        CoUninitialize();
        done = true;
    });
    pump_until(loop, [&] { return done.load(); }, 10000ms);
    worker.join();
    REQUIRE(done);
    REQUIRE_MESSAGE(SUCCEEDED(node_result), "UiaNodeFromHandle failed (" << std::hex << node_result << ")");
    CHECK(framework == "toolkit");
    CHECK(name == "Shadeloom");
}
