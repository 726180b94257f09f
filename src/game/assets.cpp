// The image, font and sound banks: the resolution chosen from the window size, the step-wise
// loader with its animated loading screen, and the sound-effect and music wrappers.
#include <cmath>

#include "game/app.h"
#include "game/asset_banks.h"
#include "game/globals.h"
#include "graphics/drawing.h"

namespace {

constexpr int kFontAdvance = 7;
constexpr int kFontLineHeight = 10;
constexpr const char* kThemeTune = "testmusic";

// The game runs on without a file it cannot load; the log says which, once per file. The
// entries failures[first, first + count) remember the files that failed for one slot.
void report_failed_load(Array<String>& failures, int first, int count, const String& file, bool loaded) {
    int unused = -1;
    for (int i = first; i < first + count; ++i) {
        if (failures[i] == file) {
            if (loaded) failures[i] = String();
            return;
        }
        if (unused < 0 && failures[i].Length() == 0) unused = i;
    }
    if (loaded) return;
    failures[unused >= 0 ? unused : first] = file;
    kvPrint(String("Could not load ") + file);
}

// The slot is emptied first, so a failed load never leaves an image of another size there.
void load_image_slot(c_MyApp& app, int slot, const String& file, int w, int h, int frames, int flags) {
    gc_assign(app.m_images[slot], static_cast<c_Image*>(nullptr));
    gc_assign(app.m_images[slot], kv_graphics_LoadImage2(file, w, h, frames, flags));
    report_failed_load(app.m_failedImages, slot, 1, file, app.m_images[slot] != nullptr);
}

// The cave's rocks, the soldiers and the other sprites are drawn interleaved, row by row; on one
// surface they fill one batch instead of one per switch between them.
void share_world_sheets(c_MyApp& app) {
    c_Image* const sheets[] = {app.m_images[kImgRocks], app.m_images[kImgPlayer], app.m_images[kImgSprites]};
    kv_graphics_ShareSurface(sheets, 3);
}

}  // namespace

const LoaderStep kLoaderSteps[] = {
    {{{kImgIcons, "common/icons", 32, 32, 20}}, {96}},
    {{{kImgButtons, "common/Buttons", 64, 64, 16}}, {1}},
    {{{kImgDpad, "common/dpad", 32, 32, 16}}, {98}},
    {{{kImgLogo, "common/PellLogo", 256, 256, 1}}, {}},
    {{}, {99}},  // the font, loaded by the step itself
    {{{kImgMenu, "menu", 256, 256, 4}, {kImgTitle, "logo", 256, 128, 1}}, {95}},
    {{{kImgBadges, "BadgesA", 64, 64, 64}, {kImgParts, "parts", 8, 8, 256}}, {7}},
    {{{kImgCircle, "common/circle", 256, 256, 4}, {kImgLight, "common/light", 32, 32, 4}}, {}},
    {{{kImgRocks, "trees", 68, 68, 9}}, {}},
    {{{kImgPlayer, "plr", 36, 36, 49}}, {}},
    {{{kImgSprites, "gfx", 36, 36, 49}}, {}},
    {{}, {21, 22}},
    {{}, {23, 24}},
    {{}, {25, 26}},
    {{}, {27, 28}},
    {{}, {29, 30}},
    {{}, {2, 3}},
    {{}, {4, 5}},
    {{}, {31, 6}},
};
const int kLoaderStepCount = sizeof kLoaderSteps / sizeof kLoaderSteps[0];

void c_MyApp::ChooseResolution() {
    int width = kv_app_DeviceWidth(), height = kv_app_DeviceHeight();
    if (width >= 1231 || height >= 1231) {
        m_hdLevel = 4;
    } else if (width >= 631 || height >= 631) {
        m_hdLevel = 2;
    } else {
        m_hdLevel = 1;
    }
    if (kv_Tol_UseHDImages == 0) m_hdLevel = 1;
    m_hdScale = 1.0f / m_hdLevel;
}

String c_MyApp::ImageFileName(const String& name) {
    const char* suffix = m_hdLevel == 2 ? "-hd" : m_hdLevel == 4 ? "-hd2" : "";
    return name + String(suffix) + String(".png");
}

int c_MyApp::p_LoadImg(int slot, const String& name, int w, int h, int frames, int flags) {
    load_image_slot(*this, slot, ImageFileName(name), w * m_hdLevel, h * m_hdLevel, frames, flags);
    m_imageInfo[3 * slot] = w * m_hdLevel;
    m_imageInfo[3 * slot + 1] = h * m_hdLevel;
    m_imageInfo[3 * slot + 2] = frames;
    return 0;
}

int c_MyApp::p_LoadFont(int slot, const String& name, int advance, int lineHeight) {
    int cell = kFontCell * m_hdLevel;
    load_image_slot(*this, slot, ImageFileName(name), cell, cell, kFontGlyphs, 1);
    m_imageInfo[3 * slot] = advance;
    m_imageInfo[3 * slot + 1] = lineHeight;
    m_imageInfo[3 * slot + 2] = kFontGlyphs;
    m_font = slot;
    return 0;
}

int c_MyApp::p_ReserveImg(int slot, int w, int h) {
    gc_assign(m_images[slot], kv_graphics_CreateImage(w, h, 1, 1));
    m_imageInfo[3 * slot] = w;
    m_imageInfo[3 * slot + 1] = h;
    m_imageInfo[3 * slot + 2] = 1;
    return 0;
}

int c_MyApp::p_LoadSFX(int n) {
    const char* pad = n <= 9 ? "sfx/00" : n <= 99 ? "sfx/0" : "sfx/";
    const String file = String(pad) + String(n) + String(".wav");
    gc_assign(m_sounds[n], static_cast<c_Sound*>(nullptr));
    gc_assign(m_sounds[n], kv_audio_LoadSound(file));
    report_failed_load(m_failedSounds, n, 1, file, m_sounds[n] != nullptr);
    return 0;
}

int c_MyApp::p_PlaySFX(int n, float rate, float volume, float pan) {
    int mode = m_settings[kSetSoundMode];
    if ((mode != 1 && mode != 2) || !m_sounds[n]) return 0;
    m_sfxChannel = (m_sfxChannel + 1) % kEffectChannels;
    int channel = m_channels[m_sfxChannel];
    kv_audio_StopChannel(channel);
    kv_audio_PlaySound(m_sounds[n], channel, 0);
    kv_audio_SetChannelRate(channel, rate);
    kv_audio_SetChannelVolume(channel, volume);
    kv_audio_SetChannelPan(channel, pan);
    return 0;
}

int c_MyApp::p_PlayTune(String name, int loop) {
    if (kv_Tol_HasMusicStream == 0) return 0;
    // "-1" replays the last tune; with none requested yet there is nothing to replay (not a
    // tune named "-1").
    static const String kReplay("-1");
    if (name == kReplay) name = m_tune;
    if (name.Length() == 0) return 0;
    m_tune = name;
    m_tuneLoops = loop;
    if (m_musicOn) {
        kv_audio_StopMusic();
        m_musicOn = 0;
    }
    int mode = m_settings[kSetSoundMode];
    if (mode == 1 || mode == 3) {
        const String file = String("sfx/") + name + String(".ogg");
        report_failed_load(m_failedTunes, 0, kFailedTunesKept, file, kv_audio_PlayMusic(file, loop) == 0);
        m_musicOn = 1;
    }
    return 0;
}

void c_MyApp::KeepMusicGoing() {
    if (m_musicOn == 0 || m_tuneLoops != 0 || kv_audio_MusicState() != 0) return;
    static const String theme(kThemeTune);
    p_PlayTune(theme, 1);
}

int c_MyApp::p_StopTune() {
    kv_audio_StopMusic();
    m_musicOn = 0;
    return 0;
}

int c_MyApp::p_Reload() {
    ChooseResolution();
    p_LoadImg(kImgLogo, String("common/PellLogo"), 256, 256, 1, 1);
    p_LoadFont(kImgFont, String(kFontName), kFontAdvance, kFontLineHeight);
    m_font = kImgFont;
    m_reload = 1;
    return 0;
}

int c_MyApp::p_Loader() {
    ChooseResolution();
    if (m_reload >= 1 && m_reload <= kLoaderStepCount) {
        const LoaderStep& step = kLoaderSteps[m_reload - 1];
        if (m_reload == 1) p_ReserveImg(kImgBlank, 2048, 2048);
        if (m_reload == 5) p_LoadFont(kImgFont, String(kFontName), kFontAdvance, kFontLineHeight);
        for (const ImageLoad& image : step.images) {
            if (image.name) p_LoadImg(image.slot, String(image.name), image.w, image.h, image.frames, 1);
            // The sprites come last of the three.
            if (image.slot == kImgSprites) share_world_sheets(*this);
        }
        for (int sound : step.sounds) {
            if (sound) p_LoadSFX(sound);
        }
        if (m_reload == 4 && m_logoSoundPlayed == 0) {
            p_PlaySFX(96, 1, 1, 0);
            m_logoSoundPlayed = 1;
        }
        ++m_reload;
    } else {
        m_reload = 0;
        // The banks of the previous load are garbage now, all of them at once: a reload for a new
        // window size must not leave the old size's pixels and sounds behind.
        kv_app_ReleaseMemory();
    }
    // In a game the list keeps the last scene through a reload (a resize, say) instead of the
    // loading screen: a game paused now or before the reload ends cannot draw its scene again
    // until play resumes, and the render replays the kept one at the new size.
    if (m_gameState == kStatePlay) return 0;
    p_WaitStart(1);
    return 0;
}

int c_MyApp::p_WaitStart(int phase) {
    m_fadeR -= m_fadeR * 0.125f;
    m_fadeG -= m_fadeG * 0.125f;
    m_fadeB -= m_fadeB * 0.125f;
    p_CLS2D(m_fadeR, m_fadeG, m_fadeB, 1);
    m_minDim = static_cast<int>(std::fmin(kv_Tol_jscrw, kv_Tol_jscrh));
    m_spinAngle += 3;
    const float cx = kv_Tol_jscrw * 0.5f, cy = kv_Tol_jscrh * 0.5f;
    const float d = static_cast<float>(m_minDim);

    // Three rings of eleven dots, each dot brighter than the one behind it.
    auto ring = [&](float radius, float distance, int offset) {
        for (int i = 0; i <= 10; ++i) {
            float a = (m_spinAngle + offset + 4 * i) * kDegrees;
            p_Alpha(i / 10.0f);
            p_Oval(cx + std::sin(a) * d * distance, cy - std::cos(a) * d * distance, radius, radius);
        }
    };
    if (phase == 1) {
        p_SetCol(0, 125, 255);
        ring(16, 0.45f, 0);
    }
    m_drawGroup = kGroupLoading;
    p_SetCol(255, 255, 255, 1);
    p_SetSize(2 * std::fmin(1.0f, kv_Tol_jscrh / 480));  // smaller on a wide window's short screen
    p_DrawImg(kImgLogo, cx, kv_Tol_jscrh * 0.48f, 0);
    p_ResetDraw();
    m_drawGroup = kGroupBackdrop;
    if (phase == 1) {
        p_SetCol(255, 125, 0);
        ring(12, 0.4f, 120);
        ring(8, 0.35f, 240);
    }
    m_drawGroup = kGroupLoading;
    p_SetCol(255, 255, 255, 1);
    p_Text(cx, kv_Tol_jscrh - 32, String("Loading..."), 1, 1, 0);
    m_drawGroup = kGroupBackdrop;
    if (phase == 0) {
        m_gameState = kStateMenu;
        m_pointerTaken = 1;
        p_Reload();
        kv_app_SetUpdateRate(60);
    }
    return 0;
}
