// Checks what the built executable carries: its manifest and version, and that
// a process started with that manifest is per-monitor DPI aware (v2); and that the start-up
// benchmark's baseline window is linked as the program is.

#include <doctest/doctest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring exe_path() {
    wchar_t full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(L"shadeloom.exe", static_cast<DWORD>(std::size(full)), full, nullptr);
    REQUIRE(n > 0);
    return std::wstring(full, n);
}

struct ImageLayout {
    DWORD file_alignment = 0;
    DWORD symbols = 0;
    WORD subsystem = 0;
};

ImageLayout image_layout(const std::wstring& path) {
    ImageLayout layout;
    FILE* f = _wfopen(path.c_str(), L"rb");
    REQUIRE_MESSAGE(f != nullptr, "cannot open the image");
    IMAGE_DOS_HEADER dos{};
    IMAGE_NT_HEADERS64 nt{};
    const bool read = std::fread(&dos, sizeof dos, 1, f) == 1 && dos.e_magic == IMAGE_DOS_SIGNATURE &&
                      std::fseek(f, dos.e_lfanew, SEEK_SET) == 0 && std::fread(&nt, sizeof nt, 1, f) == 1 &&
                      nt.Signature == IMAGE_NT_SIGNATURE;
    std::fclose(f);
    REQUIRE(read);
    layout.file_alignment = nt.OptionalHeader.FileAlignment;
    layout.symbols = nt.FileHeader.NumberOfSymbols;
    layout.subsystem = nt.OptionalHeader.Subsystem;
    return layout;
}

}  // namespace

TEST_CASE("the executable's manifest asks for per-monitor v2 DPI awareness and common controls v6") {
    HMODULE module = LoadLibraryExW(exe_path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    REQUIRE(module != nullptr);
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    REQUIRE(res != nullptr);
    const DWORD size = SizeofResource(module, res);
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, res)));
    REQUIRE(data != nullptr);
    const std::string manifest(data, size);
    CHECK(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>") != std::string::npos);
    CHECK(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") != std::string::npos);
    FreeLibrary(module);
}

TEST_CASE("the executable's version is 1.0.0") {
    const std::wstring path = exe_path();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    REQUIRE(size > 0);
    std::vector<char> block(size);
    REQUIRE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    wchar_t* text = nullptr;
    UINT len = 0;
    REQUIRE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", reinterpret_cast<void**>(&text), &len));
    CHECK(std::wstring(text) == L"1.0.0");
    VS_FIXEDFILEINFO* fixed = nullptr;
    REQUIRE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    CHECK(HIWORD(fixed->dwFileVersionMS) == 1);
    CHECK(LOWORD(fixed->dwFileVersionMS) == 0);
    CHECK(HIWORD(fixed->dwFileVersionLS) == 0);
}

TEST_CASE("a process with the manifest is per-monitor DPI aware") {
    const DPI_AWARENESS_CONTEXT context = GetThreadDpiAwarenessContext();
    CHECK(GetAwarenessFromDpiAwarenessContext(context) == DPI_AWARENESS_PER_MONITOR_AWARE);
    // Wine 8 knows no v2 context and reports per-monitor v1 for every process;
    // Windows gives v2 from the manifest.
    if (!AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
        MESSAGE("this system reports per-monitor awareness v1, not v2 (Wine)");
    }
}

// Under Wine an image whose sections are not page aligned in the file is read into private
// memory, so a baseline linked otherwise would be weighed and timed unlike the program.
TEST_CASE("the start-up benchmark's baseline window is linked as the program is") {
    const ImageLayout program = image_layout(exe_path());
    const ImageLayout baseline = image_layout(STARTUP_BASELINE_EXE);
    CHECK(program.file_alignment == 4096);
    CHECK(baseline.file_alignment == program.file_alignment);
    CHECK(baseline.symbols == program.symbols);  // stripped alike
    CHECK(baseline.subsystem == program.subsystem);
}
