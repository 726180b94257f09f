// Music through play, as heard: a game runs in real time against OpenAL Soft's wave-file output
// with a level piece short enough to end during the test, and the recording must have no quiet
// stretch over two seconds with music on, and nothing at all with music off.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/audio_harness.h"
#include "audio/sound_fixtures.h"
#include "game/globals.h"
#include "test_host.h"

namespace {

namespace fs = std::filesystem;

// The build's data folder, linked entry by entry, with a 2.5 s level piece in place of the
// real one, so the hand-back to the theme happens within seconds.
std::string make_short_piece_build_dir() {
    const fs::path build = std::getenv("TOLVANE_BUILD_DIR") ? std::getenv("TOLVANE_BUILD_DIR") : ".";
    const fs::path root = temp_path("short-piece");
    const fs::path data = root / "data";
    fs::create_directories(data / "sfx");
    for (const auto& entry : fs::directory_iterator(build / "data")) {
        if (entry.path().filename() != "sfx") fs::create_symlink(entry.path(), data / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(build / "data" / "sfx")) {
        if (entry.path().filename() != "Correctional.ogg") {
            fs::create_symlink(entry.path(), data / "sfx" / entry.path().filename());
        }
    }
    write_file((data / "sfx" / "Correctional.ogg").string(), sine_ogg(44100 * 5 / 2, 44100, 660, 0.5f));
    return root.string();
}

const std::string& short_piece_build_dir() {
    static const std::string dir = make_short_piece_build_dir();
    return dir;
}

// The longest run of tenth-seconds below the level, between `from` seconds and the end.
double longest_quiet(const Recording& heard, double from, double level) {
    double longest = 0, run = 0;
    for (double t = from; t + 0.1 <= heard.seconds(); t += 0.1) {
        run = heard.rms(t, t + 0.1) < level ? run + 0.1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Plays `seconds` of a game in real time with the given sound mode and returns what was heard
// from the moment the game started. The column is kept alive so the game does not end. The
// game hears the short level piece unless `realData` asks for the build's own tunes.
Recording play_heard(int soundMode, double seconds, const std::string& name, bool realData = false) {
    const std::string output = temp_path(name + ".wav");
    const char* build = std::getenv("TOLVANE_BUILD_DIR");
    const std::string buildDir = realData && build ? std::string(build) : short_piece_build_dir();
    ChildRun run = run_in_child([&] {
        use_wave_output(output);
        setenv("TOLVANE_BUILD_DIR", buildDir.c_str(), 1);
        HeadlessGameHost& host = HeadlessGameHost::Start();
        c_MyApp* app = host.app;
        app->m_settings[kSetSoundMode] = soundMode;  // before the loader's jingle
        host.FinishLoading();
        app->m_difficulty = 2;
        app->m_gameState = kStateStartGame;
        const double start = now_seconds();
        for (int frame = 0; seconds_since(start) < seconds; ++frame) {
            host.Frame();
            app->m_vars[kVarDamage] = 0;
            const double due = start + (frame + 1) / 60.0;
            if (due > now_seconds()) sleep_ms(int((due - now_seconds()) * 1000));
        }
        if (soundMode == 3) {
            CHILD_CHECK(std::string(app->m_tune.ToCString()) == "testmusic");
            CHILD_CHECK(app->m_tuneLoops == 1);
        }
        kv_audio_device->Close();
    });
    EXPECT_EQ(run.exit_code, 0) << run.output;
    return read_recording(output);
}

TEST(Music, WithMusicOnPlayNeverFallsQuietForTwoSeconds) {
    // The level piece starts 1.5 s in and ends at 4 s; play runs on to 9 s.
    Recording heard = play_heard(3, 9, "music-on");
    ASSERT_GT(heard.frames(), heard.rate * 8);
    const double onset = heard.onset(200);
    ASSERT_GE(onset, 0) << "music was heard";
    EXPECT_LT(longest_quiet(heard, onset, 100), 2.0);
    EXPECT_GT(heard.rms(7, 9), 300) << "the theme is back after the piece ended";
}

// The long listen: TOLVANE_MUSIC_SECONDS of play with the real tunes, the level piece handing
// back to the theme in its course. Too long for every run, so it runs only when asked.
TEST(Music, ALongGameWithTheRealTunesNeverFallsQuietForTwoSeconds) {
    const char* asked = std::getenv("TOLVANE_MUSIC_SECONDS");
    if (!asked) GTEST_SKIP() << "set TOLVANE_MUSIC_SECONDS to listen for that long";
    const double seconds = std::atof(asked);
    Recording heard = play_heard(3, seconds, "music-long", true);
    ASSERT_GT(heard.frames(), heard.rate * (seconds - 1));
    const double onset = heard.onset(200);
    ASSERT_GE(onset, 0) << "music was heard";
    const double quiet = longest_quiet(heard, onset, 100);
    std::printf("longest quiet stretch in %.0f s: %.1f s\n", seconds, quiet);
    EXPECT_LT(quiet, 2.0);
}

// Losing the focus in play pauses the music, and it stays paused while the game goes on
// updating away from the window, at its slow rate, behind the pause menu.
TEST(Music, LosingTheFocusInPlayPausesTheMusicWhileTheGameUpdatesOn) {
    const std::string output = temp_path("music-away.wav");
    const std::string buildDir = short_piece_build_dir();
    ChildRun run = run_in_child([&] {
        use_wave_output(output);
        setenv("TOLVANE_BUILD_DIR", buildDir.c_str(), 1);
        HeadlessGameHost& host = HeadlessGameHost::Start();
        c_MyApp* app = host.app;
        app->m_settings[kSetSoundMode] = 3;
        host.FinishLoading();
        app->m_gameState = kStateStartGame;
        // Two seconds of play at 60 updates a second, then three away at 5.
        for (int frame = 0; frame < 120; ++frame) {
            host.Frame();
            sleep_ms(16);
        }
        host.SuspendGame();
        for (int frame = 0; frame < 15; ++frame) {
            host.Frame();
            sleep_ms(200);
        }
        CHILD_CHECK(app->m_paused == 1);
        kv_audio_device->Close();
    });
    ASSERT_EQ(run.exit_code, 0) << run.output;
    Recording heard = read_recording(output);
    ASSERT_GT(heard.seconds(), 5.0);
    const double onset = heard.onset(200);
    ASSERT_GE(onset, 0) << "music was heard in play";
    EXPECT_GT(heard.rms(onset, onset + 1.0), 300) << "playing before";
    EXPECT_LT(heard.rms(heard.seconds() - 2.0, heard.seconds()), kSilent) << "paused for the last two seconds away";
}

TEST(Music, WithMusicOffNoMusicIsHeard) {
    // Sound off, run past the moment the level piece would start and end.
    Recording heard = play_heard(0, 6, "music-off");
    ASSERT_GT(heard.frames(), heard.rate * 5);
    EXPECT_LT(heard.rms(0, heard.seconds()), 5);
    EXPECT_LT(heard.onset(50), 0) << "not one sample rises above the floor";
}

}  // namespace
