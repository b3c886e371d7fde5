#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "toolkit/backends/win32/clipboard.hpp"
#include "toolkit/backends/win32/utf16.hpp"

using namespace toolkit::win32;

namespace {

std::optional<std::wstring> clipboard_units() {
    if (!OpenClipboard(nullptr)) {
        return std::nullopt;
    }
    std::optional<std::wstring> result;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        const auto* units = static_cast<const wchar_t*>(GlobalLock(data));
        const std::size_t count = GlobalSize(data) / sizeof(wchar_t);
        if (units) {
            result = std::wstring(units, count);  // NUL included
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return result;
}

std::string clipboard_contents() {
    const auto units = clipboard_units();
    REQUIRE(units);
    return to_utf8(std::wstring_view(units->c_str()));
}

// Holds the clipboard open from another thread for `ms` milliseconds.
class ClipboardHolder {
public:
    explicit ClipboardHolder(int ms) {
        thread_ = std::thread([this, ms] {
            HWND window = CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
            opened_ = OpenClipboard(window) != FALSE;
            SetEvent(ready_);
            Sleep(static_cast<DWORD>(ms));
            CloseClipboard();
            DestroyWindow(window);
        });
        WaitForSingleObject(ready_, 5000);
    }
    ~ClipboardHolder() {
        thread_.join();
        CloseHandle(ready_);
    }
    bool opened() const { return opened_; }

private:
    HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool opened_ = false;
    std::thread thread_;
};

}  // namespace

TEST_CASE("wide strings wrap the portable conversions") {
    CHECK(to_utf16("a\xF0\x9F\x8E\xA8") == L"a\U0001F3A8");
    CHECK(to_utf16("\xFF") == L"\uFFFD");
    CHECK(to_utf16("\xED\xA0\x80") == L"\uFFFD\uFFFD\uFFFD");  // one per maximal subpart
    const wchar_t lone[] = {L'x', 0xDC00, 0};
    CHECK(to_utf8(lone) == "x\xEF\xBF\xBD");
    CHECK(to_utf16("").c_str()[0] == L'\0');
}

TEST_CASE("text goes to the clipboard as UTF-16 with one NUL unit") {
    const std::string text = "\xE8\x89\xB2 #FF6B35 \xF0\x9F\x8E\xA8";  // CJK, ASCII, a non-BMP character
    REQUIRE(set_clipboard_text(nullptr, text));
    CHECK(clipboard_contents() == text);
    const auto units = clipboard_units();
    REQUIRE(units);
    CHECK(units->size() == 13);  // 1 + 9 + a surrogate pair + NUL

    REQUIRE(set_clipboard_text(nullptr, ""));
    const auto empty = clipboard_units();
    REQUIRE(empty);
    CHECK(*empty == std::wstring(1, L'\0'));
}

TEST_CASE("a clipboard held by another program") {
    REQUIRE(set_clipboard_text(nullptr, "before"));

    SUBCASE("past the retries: the copy fails within a second and the content stays") {
        ClipboardHolder holder(1500);
        REQUIRE(holder.opened());
        const auto start = std::chrono::steady_clock::now();
        CHECK_FALSE(set_clipboard_text(nullptr, "after"));
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(1));
    }
    SUBCASE("briefly: a retry succeeds") {
        {
            ClipboardHolder holder(40);
            REQUIRE(holder.opened());
            CHECK(set_clipboard_text(nullptr, "after"));
        }
        CHECK(clipboard_contents() == "after");
        return;
    }
    CHECK(clipboard_contents() == "before");
}
