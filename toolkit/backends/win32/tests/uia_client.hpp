#pragma once
// The client node API of uiautomationcore.dll, as a client in the test's process calls it
// (uiautomationcoreapi.h does not compile as C++); present in Wine as far as it goes.

#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

#include <string>

#include "toolkit/backends/win32/utf16.hpp"

namespace test {

struct UiaClient {
    using Node = void*;
    HRESULT(WINAPI* node_from_handle)(HWND, Node*) = nullptr;
    HRESULT(WINAPI* get_property)(Node, PROPERTYID, VARIANT*) = nullptr;
    BOOL(WINAPI* release)(Node) = nullptr;

    UiaClient() {
        HMODULE dll = LoadLibraryW(L"uiautomationcore.dll");
        if (!dll) return;
        load(dll, node_from_handle, "UiaNodeFromHandle");
        load(dll, get_property, "UiaGetPropertyValue");
        load(dll, release, "UiaNodeRelease");
    }
    bool usable() const { return node_from_handle && get_property && release; }

    // A string property of the node; empty when it has none.
    std::string text(Node node, PROPERTYID id) const {
        VARIANT v;
        VariantInit(&v);
        const bool ok = SUCCEEDED(get_property(node, id, &v)) && v.vt == VT_BSTR;
        std::string out = ok ? toolkit::win32::to_utf8(v.bstrVal) : "";
        VariantClear(&v);
        return out;
    }

private:
    template <class F>
    static void load(HMODULE dll, F& f, const char* name) {
        f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    }
};

}  // namespace test
