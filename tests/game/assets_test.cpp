// The banks: every image the loader asks for is a sheet the generator writes at that size,
// reloads at changing sizes keep nothing of the banks they replace, and the sound wrappers:
// effects rotate over 24 channels, the sound mode gates effects and music, and "-1" replays the
// last tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "asset_table.h"
#include "audio/sound_api.h"
#include "game/asset_banks.h"
#include "runtime/gc.h"
#include "support/system.h"
#include "test_host.h"

namespace {

const assetgen::ImageAsset* generated_sheet(const char* name) {
    for (const assetgen::ImageAsset& asset : assetgen::kImages) {
        if (std::strcmp(asset.name, name) == 0) return &asset;
    }
    return nullptr;
}

TEST(ImageBanks, EveryImageTheLoaderAsksForIsASheetTheGeneratorWrites) {
    int images = 0;
    for (int step = 0; step < kLoaderStepCount; ++step) {
        for (const ImageLoad& load : kLoaderSteps[step].images) {
            if (load.slot == 0) continue;
            ++images;
            const assetgen::ImageAsset* sheet = generated_sheet(load.name);
            ASSERT_NE(sheet, nullptr) << load.name << " is not generated";
            EXPECT_EQ(sheet->cell_w, load.w) << load.name;
            EXPECT_EQ(sheet->cell_h, load.h) << load.name;
            EXPECT_EQ(sheet->frames, load.frames) << load.name;
            EXPECT_TRUE(sheet->has_hd) << load.name << " is also loaded at the larger sizes";
        }
    }
    EXPECT_EQ(images, 13);
    const assetgen::ImageAsset* font = generated_sheet(kFontName);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->cell_w, kFontCell);
    EXPECT_EQ(font->cell_h, kFontCell);
    EXPECT_EQ(font->frames, kFontGlyphs);
}

// The window alternates between a size that loads the plain images and one that loads the
// larger ones, as a player switching to full screen and back does: after each reload at the
// larger size the collector's heap and the C heap hold what the first such load left, not the
// banks of the loads before.
TEST(Reloads, AHundredReloadsAtChangingSizesLeaveBothHeapsFlat) {
    HeadlessGameHost& host = HeadlessGameHost::Start();
    auto reload_at = [&host](int width) {
        host.width = width;
        host.Render();
        host.FinishLoading();
    };
    reload_at(630);
    reload_at(640);
    const int firstObjects = gc_alloced_bytes;
    const long firstHeap = live_heap_bytes();
    int mostObjects = 0;
    long mostHeap = 0;
    for (int reload = 0; reload < 100; reload += 2) {
        reload_at(630);
        reload_at(640);
        mostObjects = std::max(mostObjects, gc_alloced_bytes);
        mostHeap = std::max(mostHeap, live_heap_bytes());
    }
    host.width = 640;
    EXPECT_LE(mostObjects, firstObjects + firstObjects / 50) << "collector's heap after the first reload " << firstObjects;
    // A plain-size load alone holds about 5 MiB of pixels; one left behind shows.
    EXPECT_LE(mostHeap, firstHeap + 1024 * 1024) << "live heap after the first reload " << firstHeap;
}

class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        host = &HeadlessGameHost::Start();
        app = host->app;
        host->FinishLoading();
        app->m_settings[kSetSoundMode] = 1;
        app->p_StopTune();
        app->m_tune = String();
    }
    HeadlessGameHost* host = nullptr;
    c_MyApp* app = nullptr;
};

TEST_F(Sounds, EffectsRotateOverTwentyFourChannels) {
    int first = -1;
    for (int i = 0; i < 25; ++i) {
        app->p_PlaySFX(21, 1, 1, 0);
        if (i == 0) first = app->m_sfxChannel;
    }
    EXPECT_EQ(app->m_sfxChannel, first) << "the 25th effect reuses the channel of the 1st";
    EXPECT_LT(app->m_sfxChannel, 24);
}

TEST_F(Sounds, TheSoundModeGatesEffectsAndMusic) {
    struct Mode {
        int mode;
        bool effects, music;
    };
    for (Mode m : {Mode{0, false, false}, Mode{1, true, true}, Mode{2, true, false}, Mode{3, false, true}}) {
        app->m_settings[kSetSoundMode] = m.mode;
        int channel = app->m_sfxChannel;
        app->p_PlaySFX(22, 1, 1, 0);
        EXPECT_EQ(app->m_sfxChannel != channel, m.effects) << "mode " << m.mode;
        app->p_PlayTune(String("testmusic"), 1);
        EXPECT_EQ(app->m_musicOn == 1, m.music) << "mode " << m.mode;
        app->p_StopTune();
    }
}

TEST_F(Sounds, MissingSoundsPlayNothing) {
    int channel = app->m_sfxChannel;
    app->p_PlaySFX(50, 1, 1, 0);  // no sound 50 in the banks
    EXPECT_EQ(app->m_sfxChannel, channel);
}

TEST_F(Sounds, MinusOneReplaysTheLastTune) {
    app->p_PlayTune(String("-1"), 1);
    EXPECT_EQ(app->m_musicOn, 0) << "nothing to replay yet";
    EXPECT_EQ(app->m_tune.Length(), 0);
    app->p_PlayTune(String("testmusic"), 1);
    app->p_StopTune();
    app->p_PlayTune(String("-1"), 1);
    EXPECT_EQ(app->m_musicOn, 1);
    EXPECT_EQ(text_of(app->m_tune), "testmusic");
    app->p_StopTune();
}

}  // namespace
