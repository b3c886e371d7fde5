// The program's own start-up read by a UI Automation client on another thread, as a screen
// reader's worker threads read it: every call into the window's providers has to run on the
// window's thread, in whatever apartment the program itself gives that thread. Nothing here
// touches COM on the main thread before the program's platform does.
#include <doctest/doctest.h>

#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "main/app.hpp"
#include "main/services_win32.hpp"
#include "main/tests/e2e_probe.hpp"
#include "toolkit/backends/win32/detail/uia.hpp"
#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/backends/win32/tests/uia_client.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"

using namespace shadeloom;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr PROPERTYID NAME = 30005, FRAMEWORK_ID = 30024, BOUNDING_RECTANGLE = 30001;

struct Reading {
    std::atomic<bool> done{false};
    bool reached = false;
    std::string name, framework;
};

// What a reader asks of a window it meets: the node, its name, framework and box. Not the
// fragments below it: Wine's client, navigating to them from its provider thread while the
// providers live in a single-threaded apartment, waits on that apartment while the apartment
// waits on it, and never returns.
void read_window(const test::UiaClient& client, HWND hwnd, Reading& out) {
    // Readers' worker threads are in the multithreaded apartment.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    test::UiaClient::Node root = nullptr;
    if (SUCCEEDED(client.node_from_handle(hwnd, &root)) && root) {
        out.reached = true;
        out.name = client.text(root, NAME);
        out.framework = client.text(root, FRAMEWORK_ID);
        VARIANT box;
        VariantInit(&box);
        client.get_property(root, BOUNDING_RECTANGLE, &box);
        VariantClear(&box);
        client.release(root);
    }
    CoUninitialize();
}

struct Call {
    std::string method;
    DWORD thread;
};
std::mutex calls_mutex;
std::vector<Call> calls;

void record_call(const char* method) {
    std::lock_guard lock(calls_mutex);
    calls.push_back({method, GetCurrentThreadId()});
}

}  // namespace

TEST_CASE("a UI Automation client's calls reach the providers on the window's thread") {
    test::UiaClient client;
    REQUIRE_MESSAGE(client.usable(), "uiautomationcore.dll has no client node API");
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    REQUIRE(CoGetApartmentType(&type, &qualifier) == CO_E_NOTINITIALIZED);

    const fs::path dir = e2e::new_folder(fs::temp_directory_path(), L"shadeloom-uia-thread");
    // A tray start: the window stays hidden and is never activated. Activated, it would have
    // Wine's IMM join the thread to a single-threaded apartment of its own accord; hidden, the
    // thread is in the apartment the program gives it and no other.
    std::ofstream(dir / "settings.toml", std::ios::binary) << "close_to_tray = true\n";

    // What wWinMain does, with the program's own services, kept to the test's folder.
    toolkit::Win32Platform platform;
    auto services = std::make_shared<CoreServices>(*make_win32_services());
    services->exe_path = [dir] { return std::optional<fs::path>(dir / "shadeloom.exe"); };
    services->user_locale = [] { return std::optional<std::string>("en-US"); };
    services->read_autostart_state = [] { return false; };
    services->set_autostart = nullptr;
    services->rewrite_autostart_command = nullptr;
    auto started = app_start(services, platform, {true});
    REQUIRE(std::holds_alternative<App>(started));
    App& app = std::get<App>(started);
    const HWND hwnd = static_cast<HWND>(ui::toolkit_window(*app.window).native_handle());
    REQUIRE(hwnd);
    REQUIRE_FALSE(IsWindowVisible(hwnd));
    const DWORD window_thread = GetWindowThreadProcessId(hwnd, nullptr);

    toolkit::detail::uia_provider_entered = record_call;
    Reading reading;
    std::thread reader([&] {
        read_window(client, hwnd, reading);
        reading.done = true;
        toolkit::Win32EventLoop::post_to_ui_thread([&] { platform.event_loop().quit(); });
    });
    // The program's own loop runs while the reader reads; a reader that hangs ends it too.
    auto& loop = platform.event_loop();
    const toolkit::TimerId give_up = loop.schedule(loop.now() + 30s, [&] { loop.quit(); });
    app_run(app);
    loop.cancel(give_up);
    const bool finished = reading.done;
    if (finished) reader.join();
    toolkit::detail::uia_provider_entered = nullptr;
    app_finish(app);
    if (!finished) reader.detach();  // stuck in a call; the process ends with the failure
    std::error_code ec;
    fs::remove_all(dir, ec);

    REQUIRE_MESSAGE(finished, "the reader did not finish within 30 s");
    REQUIRE(reading.reached);
    CHECK(reading.name == "Shadeloom");
    CHECK(reading.framework == "toolkit");

    // The reader has ended: the record is complete.
    std::vector<std::string> seen, elsewhere;
    for (const Call& c : calls) {
        if (std::find(seen.begin(), seen.end(), c.method) == seen.end()) seen.push_back(c.method);
        if (c.thread != window_thread && std::find(elsewhere.begin(), elsewhere.end(), c.method) == elsewhere.end())
            elsewhere.push_back(c.method);
    }
    CHECK(std::find(seen.begin(), seen.end(), "GetPropertyValue") != seen.end());
    std::string off_thread;
    for (const std::string& m : elsewhere) off_thread += " " + m;
    CHECK_MESSAGE(elsewhere.empty(), "called off the window's thread:" << off_thread);
}
