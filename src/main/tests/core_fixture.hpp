#pragma once
// One fixture for the core's tests: app_start on a headless platform (virtual time), recording
// services, a fake native frame and a temporary executable folder on real files.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/app.hpp"
#include "main/core.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "ui/main_window.hpp"

namespace core_test {

namespace fs = std::filesystem;
using namespace shadeloom;

// A fresh folder under the system's temporary folder, removed with its contents at the end.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& name = "dir");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

void write_text(const fs::path& file, const std::string& text);
std::string read_text(const fs::path& file);

// The thread's loop as the core sees it: the platform's virtual loop, counting quit requests.
class QuitCounter final : public toolkit::EventLoop {
public:
    explicit QuitCounter(toolkit::VirtualEventLoop& inner);
    ~QuitCounter() override;
    void run() override { inner_.run(); }
    void quit() override {
        ++quits;
        inner_.quit();
    }
    void post(std::function<void()> task) override { inner_.post(std::move(task)); }
    const toolkit::Clock& clock() const override { return inner_.clock(); }
    toolkit::TimerId schedule(toolkit::TimePoint due, std::function<void()> task) override {
        return inner_.schedule(due, std::move(task));
    }
    void cancel(toolkit::TimerId id) override { inner_.cancel(id); }
    int quits = 0;

private:
    toolkit::VirtualEventLoop& inner_;
    toolkit::EventLoop* previous_;
};

struct CoreFixture {
    TempDir exe{"exe"};
    // What the fake system answers.
    std::optional<fs::path> appdata;
    std::optional<std::u16string> build_number = u"22631";
    std::optional<std::string> locale = "en-US";
    bool run_value = false;
    // Monitor 0 is the one the nearest search falls back to.
    std::vector<MonitorInfo> monitors = {{{0, 0, 1920, 1040}, 96}};
    bool monitor_query_fails = false;
    std::optional<std::array<std::int32_t, 2>> cursor = std::array<std::int32_t, 2>{100, 100};
    bool host_available = true;
    std::optional<HotkeyOutcome> hotkey_outcome = HotkeyOutcome{"Ctrl+Alt+C", "", std::nullopt};
    bool picking = false;
    bool system_shows_window = true;  // what the main window's handle answers to a pick
    bool fill_picker = true;
    std::optional<std::uint32_t> apps_use_light_theme;  // nothing: the read fails
    int handle_from_query = -1;                          // -1: the window never gets a handle

    // What the core did.
    std::vector<std::string> log;
    std::vector<toolkit::TimePoint> save_times;
    int saves = 0;
    int handle_queries = 0;
    int theme_reads = 0;  // the theme helper reads the system scheme each time
    std::optional<toolkit::TimePoint> first_handle_query;
    bool visible_at_first_query = false;
    std::function<void()> session_end;
    std::function<void(HostEvent)> host_handler;
    bool host_alive = false;
    bool fake_window_minimized = false;
    bool clipboard_works = true;
    struct ClipboardWrite {
        std::optional<NativeHandle> owner;
        std::string text;
    };
    std::vector<ClipboardWrite> clipboard;
    std::vector<fs::path> opened_paths;
    std::vector<std::string> opened_links;

    toolkit::HeadlessPlatform platform;
    QuitCounter loop{platform.event_loop()};
    std::optional<App> app;
    std::string start_error;

    CoreFixture();
    ~CoreFixture();

    std::shared_ptr<CoreServices> services();
    // app_start with the fake services; false when it gave an error (in start_error).
    bool start(StartOptions options = {});
    // app_finish, the exit code.
    int finish();

    AppState& state() { return *app->state; }
    ui::MainWindow& window() { return *app->window; }
    toolkit::Window& twin() { return ui::toolkit_window(window()); }
    toolkit::HeadlessWindowBackend& backend() { return toolkit::HeadlessPlatform::backend_of(twin()); }
    // The window's logical size as the toolkit lays it out (also while hidden).
    float width() { return twin().width(); }
    float height() { return twin().height(); }
    void advance(toolkit::Duration d) { platform.advance(d); }
    toolkit::TimePoint now() { return platform.event_loop().now(); }
    // Entries of the log that start with `prefix`.
    int count(const std::string& prefix) const;
    fs::path data_file(const char* name) const { return exe.path / name; }
};

}  // namespace core_test
