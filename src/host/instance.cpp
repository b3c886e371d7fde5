#include <windows.h>

#include "host/host.hpp"

namespace shadeloom {

static_assert(LAST_ERROR_ACCESS_DENIED == ERROR_ACCESS_DENIED && LAST_ERROR_ALREADY_EXISTS == ERROR_ALREADY_EXISTS);

InstanceRole claim_single_instance() {
    // Never closed: the mutex marks this instance for the whole life of the process.
    static HANDLE mutex = nullptr;
    HANDLE handle = CreateMutexW(nullptr, FALSE, L"Local\\Larkwell.Shadeloom.Instance");
    const InstanceRole role = instance_role(handle != nullptr, GetLastError());
    if (handle && !mutex) {
        mutex = handle;
    } else if (handle) {
        CloseHandle(handle);
    }
    if (role == InstanceRole::Only) {
        return InstanceRole::Only;
    }
    if (HWND host = FindWindowW(L"Larkwell.Shadeloom.Host", nullptr)) {
        AllowSetForegroundWindow(ASFW_ANY);
        PostMessageW(host, WM_APP_SHOW, 0, 0);
    }
    return InstanceRole::Other;
}

}  // namespace shadeloom
