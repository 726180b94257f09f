// Hostile saved states through the game's own reading and writing: whatever the string holds,
// loading must stay inside the game's tables, and what it then saves must load back to the
// same settings, badges, scores, initials and levels and save to the same string, on a desktop
// and a console.
#include <cstdint>
#include <cstdlib>

#include "game/app.h"
#include "game/globals.h"
#include "host/game.h"
#include "app/tarvik_game.h"

namespace {

// The saved state lives in memory; the game reaches it through the app module as ever.
class StateHost : public KvGame {
public:
    String state;
    int SaveState(String text) override {
        state = text;
        return 0;
    }
    String LoadState() override { return state; }
};

c_MyApp* first_app = nullptr;
c_MyApp* second_app = nullptr;
gc_roots roots([] {
    gc_mark_q(first_app);
    gc_mark_q(second_app);
});

StateHost& start_once() {
    static StateHost* host = [] {
        auto* made = new StateHost;
        gc_init_lists();
        kvInit();
        gc_mark();
        gc_assign(first_app, new c_MyApp);
        gc_assign(second_app, new c_MyApp);
        return made;
    }();
    return *host;
}

// The tables as a new app has them before its first load.
void reset_tables(c_MyApp* app) {
    for (int i = 0; i < kSettingsCount; ++i) app->m_settings[i] = 0;
    app->m_settings[kSetSoundMode] = 1;
    for (int i = 0; i < kBadgeCount; ++i) app->m_badgeFlags[i] = false;
    for (int i = 0; i < kScoresCount; ++i) app->m_scores[i] = 0;
    for (int i = 0; i < kTableEntries; ++i) app->m_initials[i] = app->m_levels[i] = 0;
    app->m_lastInitials = 0;
}

bool same_tables(const c_MyApp* a, const c_MyApp* b) {
    for (int i = 0; i < kSettingsCount; ++i) {
        if (a->m_settings[i] != b->m_settings[i]) return false;
    }
    for (int i = 0; i < kBadgeCount; ++i) {
        if (a->m_badgeFlags[i] != b->m_badgeFlags[i]) return false;
    }
    for (int i = 0; i < kScoresCount; ++i) {
        if (a->m_scores[i] != b->m_scores[i]) return false;
    }
    for (int i = 0; i < kTableEntries; ++i) {
        if (a->m_initials[i] != b->m_initials[i] || a->m_levels[i] != b->m_levels[i]) return false;
    }
    return a->m_lastInitials == b->m_lastInitials;
}

}  // namespace

// The start-up (the runtime, two apps with all their tables) is paid once, not by an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_once();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StateHost& host = start_once();
    const String input = String::DecodeText(data, size);
    for (int console : {0, 1}) {
        kv_Tol_isOuya = console;
        host.state = input;
        reset_tables(first_app);
        first_app->p_Load();
        const float overscan = kv_Tol_overscan;
        first_app->p_Save();
        const String saved = host.state;

        reset_tables(second_app);
        second_app->p_Load();
        if (!same_tables(first_app, second_app) || kv_Tol_overscan != overscan) std::abort();
        second_app->p_Save();
        if (host.state != saved) std::abort();
    }
    host.gc_collect();
    return 0;
}
