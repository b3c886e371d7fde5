#include <windows.h>

#include "host/host.hpp"

namespace shadeloom {

InstanceRole claim_single_instance() {
    // Never closed: the mutex marks this instance for the whole life of the process.
    static HANDLE mutex = nullptr;
    HANDLE handle = CreateMutexW(nullptr, FALSE, L"Local\\Larkwell.Shadeloom.Instance");
    if (!handle) {
        return InstanceRole::Only;
    }
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (!mutex) {
        mutex = handle;
    } else {
        CloseHandle(handle);
    }
    if (!existed) {
        return InstanceRole::Only;
    }
    if (HWND host = FindWindowW(L"Larkwell.Shadeloom.Host", nullptr)) {
        AllowSetForegroundWindow(ASFW_ANY);
        PostMessageW(host, WM_APP_SHOW, 0, 0);
    }
    return InstanceRole::Other;
}

}  // namespace shadeloom
