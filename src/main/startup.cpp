#include "main/startup.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "settings/store.hpp"
#include "toolkit/text/utf8.hpp"
#include "ui/main_window.hpp"
#include "win/window_rules.hpp"

namespace shadeloom {

namespace fs = std::filesystem;

namespace {

std::optional<std::uint32_t> parse_build(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + std::uint64_t(c - '0');
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return std::uint32_t(value);
}

bool entry_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Creates (or empties) the probe file and deletes it again; a failed delete is ignored.
bool probe_writable(const fs::path& dir) {
    const fs::path probe = dir / ".shadeloom-write-test";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) return false;
        out.close();
        if (out.fail()) return false;
    }
    std::error_code ec;
    fs::remove(probe, ec);
    return true;
}

}  // namespace

bool has_tray_marker(std::span<const std::u16string> args) {
    return std::any_of(args.begin(), args.end(), [](const std::u16string& a) { return a == u"--tray"; });
}

bool is_before_windows_11(const std::optional<std::u16string>& build_number) {
    if (!build_number) return true;
    const std::string text = toolkit::utf16_to_utf8(*build_number);
    const std::optional<std::uint32_t> build = parse_build(trim_white_space(text));
    return !build || *build < 22000;
}

fs::path choose_data_dir(const fs::path& exe_dir, const std::optional<fs::path>& appdata) {
    if (entry_exists(exe_dir / "settings.toml")) return exe_dir;
    if (probe_writable(exe_dir)) return exe_dir;
    if (appdata && !appdata->empty()) return *appdata / "Shadeloom";
    return exe_dir / "Shadeloom";
}

fs::path exe_dir_of(const std::optional<fs::path>& exe_path) {
    if (!exe_path || exe_path->empty() || !exe_path->has_parent_path()) return ".";
    fs::path dir = exe_path->parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

StoredState load_stored_state(const fs::path& exe_dir, const fs::path& data_dir, bool autostart_on,
                              const std::optional<std::string>& user_locale) {
    StoredState out;
    out.settings = load_settings(data_dir);
    normalize_settings(out.settings);
    Library library = load_library(data_dir);
    if (library.history.size() > out.settings.history_max) library.history.resize(out.settings.history_max);
    out.history = std::move(library.history);
    out.favorites = std::move(library.favorites);
    out.settings.start_with_windows = autostart_on;
    out.i18n = std::make_shared<LanguageSet>(load_languages(exe_dir / "Languages"));
    std::optional<std::string_view> locale;
    if (user_locale) locale = *user_locale;
    choose_language(*out.i18n, out.settings.language, locale);
    out.start_color = parse_color(out.settings.window.color).value_or(DEFAULT_START_COLOR);
    return out;
}

float placement_width(std::optional<float> saved_w, double work_width) {
    const double least = ui::MIN_WINDOW_WIDTH;
    if (std::isnan(work_width)) work_width = 0;
    const double most = std::max(std::min(work_width, double(ui::MAX_WINDOW_WIDTH)), least);
    const double saved = saved_w && !std::isnan(*saved_w) ? double(*saved_w) : double(ui::DEFAULT_WINDOW_WIDTH);
    return float(std::min(std::max(saved, least), most));
}

float placement_height(double preferred_height, double work_height) {
    return float(fitted_height(preferred_height, ui::MIN_WINDOW_HEIGHT, work_height));
}

}  // namespace shadeloom
