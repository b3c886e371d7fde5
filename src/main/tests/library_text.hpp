#pragma once
// library.toml texts for the core's tests.

#include <cstdio>
#include <string>

namespace core_test {

// A history of `n` entries "#000000", "#000001", ... (newest first) and the given favourites line.
inline std::string library_with_history(int n, const std::string& favorites = "favorites = []\n") {
    std::string s = "history = [";
    for (int i = 0; i < n; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "\"#%06X\",", unsigned(i));
        s += buf;
    }
    return s + "]\n" + favorites;
}

}  // namespace core_test
