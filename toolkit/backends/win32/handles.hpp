#pragma once
// Owners of the Win32 handles the program keeps: each frees its handle the way the API asks.
// Every handle that is opened is held by one of these, so nothing leaks on an early return.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace toolkit::win32 {

namespace detail {

// Calls the API's own release function on a handle that is not null.
template <auto release>
struct Deleter {
    template <class Handle>
    void operator()(Handle handle) const noexcept {
        release(handle);
    }
};

// CreateFileW fails with INVALID_HANDLE_VALUE, most other calls with null.
struct HandleDeleter {
    void operator()(HANDLE handle) const noexcept {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

template <class Handle, class Free>
using Owner = std::unique_ptr<std::remove_pointer_t<Handle>, Free>;

}  // namespace detail

using FontOwner = detail::Owner<HFONT, detail::Deleter<&DeleteObject>>;
using BitmapOwner = detail::Owner<HBITMAP, detail::Deleter<&DeleteObject>>;
using DcOwner = detail::Owner<HDC, detail::Deleter<&DeleteDC>>;
using IconOwner = detail::Owner<HICON, detail::Deleter<&DestroyIcon>>;
using MenuOwner = detail::Owner<HMENU, detail::Deleter<&DestroyMenu>>;
using KeyOwner = detail::Owner<HKEY, detail::Deleter<&RegCloseKey>>;
using GlobalOwner = detail::Owner<HGLOBAL, detail::Deleter<&GlobalFree>>;
using HandleOwner = detail::Owner<HANDLE, detail::HandleDeleter>;

}  // namespace toolkit::win32
