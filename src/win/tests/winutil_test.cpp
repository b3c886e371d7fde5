/*
 * Tests the Windows utilities against the real registry and shell. The first test covers the Run
 * value that set_autostart writes and deletes. The second covers shell_open starting a registered
 * handler for a file whose path has spaces and characters beyond ASCII. The third checks that
 * shell_open leaves a caller's OLE apartment as it found it. The handler test needs
 * shell_open_probe.exe beside the test executable, and it registers a throwaway file type under
 * HKEY_CLASSES_ROOT that it deletes at the end.
 */
#include <doctest/doctest.h>
#include <windows.h>
#include <shellapi.h>
#include <ole2.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "toolkit/backends/win32/utf16.hpp"
#include "win/winutil.hpp"

using namespace shadeloom;
using toolkit::win32::to_utf8;

namespace {

// Reads the Run value named Shadeloom from the current user's key. RRF_RT_REG_SZ makes a value of
// any other type fail, so this yields nullopt both when the value is absent and when it is not a
// string.
std::optional<std::wstring> run_value() {
    wchar_t data[4096];
    // RegGetValueW takes the buffer size in bytes, not wchar_t units.
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Shadeloom",
                     RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(data);
}

}  // namespace

TEST_CASE("the Run value follows set_autostart") {
    // Clears any Run value left by an earlier run, so the test starts with none.
    set_autostart(false, false);
    REQUIRE_FALSE(autostart_entry_exists());
    const std::wstring exe = executable_path();
    REQUIRE_FALSE(exe.empty());

    set_autostart(true, false);
    CHECK(autostart_entry_exists());
    // Without the tray flag the value is the executable path in double quotes, so a path with
    // spaces stays one argument.
    CHECK(run_value() == L"\"" + exe + L"\"");

    set_autostart(true, true);
    set_autostart(true, true);  // twice rewrites the same value
    const auto data = run_value();
    REQUIRE(data);
    CHECK(*data == L"\"" + exe + L"\" --tray");
    int argc = 0;
    // Splitting the value as Windows splits a command line checks the quoting: the path must come
    // back whole as argv[0] and the flag as argv[1]. CommandLineToArgvW's array is freed with
    // LocalFree.
    LPWSTR* argv = CommandLineToArgvW(data->c_str(), &argc);
    REQUIRE(argv);
    REQUIRE(argc == 2);
    CHECK(std::wstring(argv[0]) == exe);
    CHECK(std::wstring(argv[1]) == L"--tray");
    LocalFree(argv);

    // Disabling deletes the value whatever with_tray says, and deleting an absent value again is
    // harmless.
    set_autostart(false, true);
    CHECK_FALSE(autostart_entry_exists());
    set_autostart(false, false);  // already absent
    CHECK_FALSE(autostart_entry_exists());

    // A value of another type is no entry.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Shadeloom", REG_DWORD,
                    &argc, sizeof argc);
    CHECK_FALSE(autostart_entry_exists());
    // Removes the DWORD value too, so no Shadeloom Run entry is left behind.
    set_autostart(false, false);
}

TEST_CASE("shell_open hands a path with spaces and non-ASCII characters to its handler") {
    const std::wstring exe = executable_path();
    // find_last_of gives the separator's index and +1 keeps it, so file names can be appended
    // directly.
    const std::wstring dir = exe.substr(0, exe.find_last_of(L'\\') + 1);
    const std::wstring probe = dir + L"shell_open_probe.exe";
    REQUIRE(GetFileAttributesW(probe.c_str()) != INVALID_FILE_ATTRIBUTES);

    // Wine reads associations from HKEY_CLASSES_ROOT (not HKCU\Software\Classes).
    HKEY key = nullptr;
    REQUIRE(RegCreateKeyExW(HKEY_CLASSES_ROOT, L".slmprobe", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
            ERROR_SUCCESS);
    const wchar_t type[] = L"Shadeloom.TestProbe";
    // sizeof type counts the terminating null in bytes, which REG_SZ data includes.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(type), sizeof type);
    RegCloseKey(key);
    // %1 stands for the opened file's path; the quotes keep a path with spaces as one argument to
    // the probe.
    const std::wstring command = L"\"" + probe + L"\" \"%1\"";
    REQUIRE(RegSetKeyValueW(HKEY_CLASSES_ROOT, L"Shadeloom.TestProbe\\shell\\open\\command", nullptr, REG_SZ,
                            command.c_str(), static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) ==
            ERROR_SUCCESS);

    // The folder name has a space and two non-ASCII characters, and the file name has a character
    // outside the Basic Multilingual Plane, which UTF-16 stores as a surrogate pair. The path
    // handed over as UTF-8 must reach the handler intact.
    const std::wstring folder = dir + L"shell open \u00FC\u8272";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring target = folder + L"\\probe file \U0001F3A8.slmprobe";
    const std::wstring out = dir + L"shell_open_probe.out";
    // Deletes output from an earlier run, so the poll below cannot read a stale path.
    DeleteFileW(out.c_str());
    CloseHandle(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    SetEnvironmentVariableW(L"SHADELOOM_PROBE_OUT", out.c_str());

    shell_open(to_utf8(target));

    std::wstring seen;
    // Polls every 50 ms for up to 200 tries, about 10 s, and stops at the first non-empty read,
    // since the handler is a separate process that writes some time after shell_open returns.
    for (int i = 0; i < 200 && seen.empty(); ++i) {
        Sleep(50);
        HANDLE file = CreateFileW(out.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            wchar_t buffer[1024];
            DWORD read = 0;
            ReadFile(file, buffer, sizeof buffer, &read, nullptr);
            CloseHandle(file);
            // ReadFile reports bytes; dividing by sizeof(wchar_t) gives UTF-16 units.
            seen.assign(buffer, read / sizeof(wchar_t));
        }
    }
    CHECK(to_utf8(seen) == to_utf8(target));

    // A missing file finds no handler and simply returns.
    shell_open(to_utf8(folder + L"\\missing.slmprobe"));
    shell_open(std::filesystem::path(folder + L"\\missing folder"));

    DeleteFileW(out.c_str());
    DeleteFileW(target.c_str());
    RemoveDirectoryW(folder.c_str());
    // RegDeleteTreeW removes each key with all its subkeys, undoing both registrations.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Shadeloom.TestProbe");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".slmprobe");
}

TEST_CASE("shell_open on a thread in an apartment leaves its uninitialisation to the owner") {
    // As the UI thread: OLE joins it to an apartment, and OleUninitialize must end it again.
    const std::wstring exe = executable_path();
    const std::string missing = to_utf8(exe.substr(0, exe.find_last_of(L'\\') + 1) + L"missing.slmprobe");
    // Both start as E_FAIL, so a thread that never set them fails the checks.
    HRESULT joined = E_FAIL, after = E_FAIL;
    std::thread([&] {
        // S_OK shows the new thread was in no apartment before joining a single-threaded one.
        joined = OleInitialize(nullptr);
        shell_open(missing);
        shell_open(missing);
        OleUninitialize();
        // Only a thread in no apartment may join the multithreaded one.
        after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(after)) CoUninitialize();
    }).join();
    REQUIRE(joined == S_OK);
    CHECK(after == S_OK);
}
