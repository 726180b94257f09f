// The game on a damaged data folder: an image cut short, a sound effect missing and a tune
// whose decoder set-up is overwritten. The game starts, names each file it goes without once
// in its log, and plays on without them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/globals.h"
#include "host/scratch_folder.h"
#include "support/system.h"
#include "test_host.h"

namespace {

namespace fs = std::filesystem;

constexpr int kImgIcons = 97;
constexpr int kImgButtons = 95;

// A copy of the generated data folder, broken in three places. The test host reads its data
// from $TOLVANE_BUILD_DIR/data, so the copy goes into a data folder of its own.
void make_damaged_data(const fs::path& root) {
    fs::path data = root / "data";
    fs::copy(fs::path(std::getenv("TOLVANE_BUILD_DIR")) / "data", data, fs::copy_options::recursive);
    fs::path icons = data / "common/icons-hd.png";
    fs::resize_file(icons, fs::file_size(icons) / 2);
    fs::remove(data / "sfx/021.wav");
    std::string tune = ScratchFolder::read((data / "sfx/Correctional.ogg").string());
    tune.replace(256, 4096, 4096, 'Z');
    ScratchFolder::write((data / "sfx/Correctional.ogg").string(), tune);
    set_environment("TOLVANE_BUILD_DIR", root.string().c_str());
}

std::vector<std::string> failure_lines(const std::string& log) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Could not load")) found.push_back(line);
    }
    return found;
}

TEST(DamagedData, GameNamesEachFileItGoesWithoutOnceAndPlaysOn) {
    ScratchFolder scratch;
    make_damaged_data(scratch.path);

    testing::internal::CaptureStdout();
    HeadlessGameHost& host = HeadlessGameHost::Start();
    c_MyApp* app = host.app;
    host.FinishLoading();
    // Two games, so every file is asked for more than once: two intros, two tunes.
    for (int game = 0; game < 2; ++game) {
        app->m_settings[kSetSoundMode] = 1;
        app->m_difficulty = 2;
        app->m_gameState = kStateStartGame;
        host.Frame();
        while (app->m_introTimer != 0) host.Frame();
        host.Frames(60);
        host.Render();
    }
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(failure_lines(log), (std::vector<std::string>{"Could not load common/icons-hd.png",
                                                            "Could not load sfx/021.wav",
                                                            "Could not load sfx/Correctional.ogg"}))
        << log;
    EXPECT_EQ(app->m_images[kImgIcons], nullptr);
    EXPECT_NE(app->m_images[kImgButtons], nullptr);
    EXPECT_EQ(app->m_sounds[21], nullptr);
    EXPECT_NE(app->m_sounds[22], nullptr);
    EXPECT_EQ(app->m_gameState, kStatePlay);
}

}  // namespace
