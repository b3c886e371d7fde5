#include <filesystem>
#include <system_error>

#include "main/actions.hpp"
#include "main/core.hpp"

namespace shadeloom {

void open_folder(AppState& state, std::string_view which) {
    const std::filesystem::path folder = which == "languages" ? state.exe_dir / "Languages" : state.data_dir;
    if (folder.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that could not be made (a read-only install, a file in its place) would make the
    // shell show an error box for an action that reports nothing.
    if (!std::filesystem::is_directory(folder, error)) return;
    if (state.services && state.services->open_path) state.services->open_path(folder);
}

void open_link(AppState& state, std::string_view link) {
    if (!link.starts_with("https://")) return;
    if (state.services && state.services->open_link) state.services->open_link(link);
}

void on_pick_clicked(AppState& state) { start_pick_from(state); }

}  // namespace shadeloom
