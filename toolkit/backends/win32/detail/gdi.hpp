#pragma once
// The GDI call a Win32 window makes its frame buffer with. Internal to the Win32 backend (and its
// tests); tests may replace the entry to make it fail, as it does when GDI objects run out.

#include <windows.h>

namespace toolkit::detail {

struct GdiApi {
    HBITMAP(WINAPI* create_dib_section)(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD) = CreateDIBSection;
};
GdiApi& gdi_api();

}  // namespace toolkit::detail
