// Stands in for a file type's handler: writes its first argument, as UTF-16, to the file
// named by SHADELOOM_PROBE_OUT.

#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    wchar_t out[4096];
    if (argc < 2 || GetEnvironmentVariableW(L"SHADELOOM_PROBE_OUT", out, 4096) == 0) {
        return 1;
    }
    HANDLE file = CreateFileW(out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    WriteFile(file, argv[1], static_cast<DWORD>(std::wcslen(argv[1]) * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
    return 0;
}
