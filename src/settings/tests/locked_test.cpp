/*
 * Checks how save_all behaves when settings.toml is held open by another handle. The test expects
 * the new settings to land in settings.tmp and library.toml to be written anyway, with the old
 * file untouched. A later save, once the handle is gone, must replace settings.toml and remove
 * settings.tmp.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include "settings/store.hpp"
#include "temp_dir.hpp"

using namespace shadeloom;
using shadeloom::test::read_bytes;
using shadeloom::test::TempDir;
using shadeloom::test::write_bytes;

namespace {

// Holds a file open without FILE_SHARE_DELETE, so it cannot be replaced.
class Lock {
public:
    // Shares reading only, so no other handle can write, delete or rename the file while this one
    // is open. If opening fails, handle_ is INVALID_HANDLE_VALUE and held() reports false.
    explicit Lock(const std::filesystem::path& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { release(); }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Can be called more than once: the reset means the destructor closes nothing twice after an
    // explicit release.
    void release() {
        if (held()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

}  // namespace

TEST_CASE("a locked settings.toml keeps its content; settings.tmp holds the new one") {
    TempDir temp;
    write_bytes(temp / "settings.toml", "theme = \"light\"\n");
    Settings settings = default_settings();
    settings.theme = "dark";
    const std::vector<std::string> history = {"#FF6B35"};

    Lock lock(temp / "settings.toml");
    // Without the lock, the rest would test an ordinary save.
    REQUIRE(lock.held());
    save_all(temp.path(), settings, history, {});
    CHECK(read_bytes(temp / "settings.tmp") == settings_to_toml(settings));
    CHECK(read_bytes(temp / "library.toml") == library_to_toml({history, {}}));
    // Released before the second save, so that save can replace settings.toml.
    lock.release();
    CHECK(read_bytes(temp / "settings.toml") == "theme = \"light\"\n");

    save_all(temp.path(), settings, history, {});
    CHECK(read_bytes(temp / "settings.toml") == settings_to_toml(settings));
    CHECK_FALSE(std::filesystem::exists(temp / "settings.tmp"));
}
