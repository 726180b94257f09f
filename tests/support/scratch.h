// A fresh folder of the test's own under the system's temporary folder, made with the standard
// library alone so that the same test code runs on every system.
#pragma once

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

// Creates tmp/<prefix>-<random> and returns its path. A name already taken is never reused:
// create_directory fails on it, and another name is drawn.
inline std::string make_scratch_folder(const std::string& prefix) {
    static std::mt19937_64 draw(std::random_device{}() ^
                                static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        std::filesystem::path path = base / (prefix + "-" + std::to_string(draw() % 1000000000));
        if (std::filesystem::create_directory(path)) return path.string();
    }
}
