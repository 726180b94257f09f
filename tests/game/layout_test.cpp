// Every screen at every window shape: each screen is drawn through the headless host at window
// sizes from the smallest allowed to 4K, 21:9 and portrait, and its draw list is measured by
// the ink of the images it draws. The named elements (logo, wheel, cog, panel, tables, credits,
// banners, boxes) keep clear of each other, lie inside the screen, hold their texts, and the
// highscore tables show all ten rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/globals.h"
#include "graphics/surface.h"
#include "host/keys.h"
#include "host/window_place.h"
#include "test_host.h"

namespace {

struct Size {
    int w, h;
};
const Size kSizes[] = {{640, 480},   {800, 600},   {1280, 720},  {1280, 800},          {1920, 1080},
                       {2560, 1080}, {3840, 2160}, {480, 900},   {kMinWindowWidth, kMinWindowHeight}};

struct Box {
    float l = 0, t = 0, r = 0, b = 0;
    bool Empty() const { return r <= l || b <= t; }
};

const char* const kGroupNames[kGroupCount] = {
    "backdrop", "logo",       "wheel",     "cog",     "panel", "tables", "play arrow", "description",  "credits",
    "banner",   "highscore box", "game over", "options box", "pause", "badge list", "score", "loading", "hud", "initials", "how to play", "hint",
};

// A drawn element and where its ink lies.
struct Piece {
    int group;
    int layer;  // pieces after a full-screen dim or an opened box stand over those before it
    bool glyph;
    float y;  // where the record puts it: a glyph's line
    const float* record;
    Box box;
    std::string what;
};

// The inked part of each image frame, in the frame's own pixels; frames without ink are empty.
class InkBounds {
public:
    Box Of(const c_Image* image, int frame) {
        const auto key = std::make_pair(image, frame);
        auto found = cache_.find(key);
        if (found != cache_.end()) return found->second;
        Box box;
        const gxtkSurface* surface = image->m_surface;
        if (surface && surface->data && frame >= 0 && frame < image->m_frames.Length()) {
            const int x0 = image->m_frames[frame]->m_x, y0 = image->m_frames[frame]->m_y;
            const int depth = surface->depth;
            int l = image->m_width, t = image->m_height, r = -1, b = -1;
            for (int y = 0; y < image->m_height; ++y) {
                for (int x = 0; x < image->m_width; ++x) {
                    const unsigned char* p = surface->data + (static_cast<size_t>(y0 + y) * surface->width + x0 + x) * depth;
                    // Faint edges of soft shadows do not count as the element.
                    const int alpha = depth == 4 ? p[3] : depth == 2 ? p[1] : 255;
                    if (alpha < 64) continue;
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
                }
            }
            if (r > l) box = {float(l), float(t), float(r), float(b)};
        } else {
            box = {0, 0, float(image->m_width), float(image->m_height)};
        }
        cache_[key] = box;
        return box;
    }
    void Clear() { cache_.clear(); }

private:
    std::map<std::pair<const c_Image*, int>, Box> cache_;
};

InkBounds ink;

Box record_box(const c_MyApp* app, const float* r) {
    const float kind = r[kDrawKind];
    if (kind == kDrawRect) {
        return {std::min(r[kDrawX], r[kDrawX] + r[kDrawSizeX]), std::min(r[kDrawY], r[kDrawY] + r[kDrawSizeY]),
                std::max(r[kDrawX], r[kDrawX] + r[kDrawSizeX]), std::max(r[kDrawY], r[kDrawY] + r[kDrawSizeY])};
    }
    if (kind == kDrawOval) {
        return {r[kDrawX] - r[kDrawSizeX], r[kDrawY] - r[kDrawSizeY], r[kDrawX] + r[kDrawSizeX], r[kDrawY] + r[kDrawSizeY]};
    }
    if (kind == kDrawLine) {
        return {std::min(r[kDrawX], r[kDrawSizeX]), std::min(r[kDrawY], r[kDrawSizeY]), std::max(r[kDrawX], r[kDrawSizeX]),
                std::max(r[kDrawY], r[kDrawSizeY])};
    }
    const c_Image* image = app->m_images[int(kind)];
    if (!image) return {};
    const Box art = ink.Of(image, int(r[kDrawFrame]));
    if (art.Empty()) return {};
    // The replay's transform: scale, then rotate by the record's angle, about the handle.
    const float sx = r[kDrawSizeX] * app->m_hdScale, sy = r[kDrawSizeY] * app->m_hdScale;
    const float angle = r[kDrawRot] * kDegrees, c = std::cos(angle), s = std::sin(angle);
    Box out{1e9f, 1e9f, -1e9f, -1e9f};
    for (float u : {art.l, art.r}) {
        for (float v : {art.t, art.b}) {
            const float px = (u - image->m_tx) * sx, py = (v - image->m_ty) * sy;
            const float x = r[kDrawX] + c * px + s * py, y = r[kDrawY] - s * px + c * py;
            out = {std::min(out.l, x), std::min(out.t, y), std::max(out.r, x), std::max(out.b, y)};
        }
    }
    return out;
}

// The frame's pieces that show, with the layers they stand in.
std::vector<Piece> pieces_of(const c_MyApp* app) {
    std::vector<Piece> pieces;
    int layer = 0, lastGroup = -1;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        const float* r = &app->m_drawList[k];
        const int group = int(r[kDrawGroup]);
        const Box box = record_box(app, r);
        const bool dims = group == kGroupBackdrop && r[kDrawKind] == kDrawRect && r[kDrawAlpha] >= 0.6f &&
                          box.l <= 0 && box.t <= 0 && box.r >= kv_Tol_jscrw && box.b >= kv_Tol_jscrh;
        if (dims || (group == kGroupOptionsBox && lastGroup != kGroupOptionsBox)) ++layer;
        lastGroup = group;
        if (r[kDrawAlpha] <= 0.05f || box.Empty()) continue;
        std::ostringstream what;
        const bool glyph = int(r[kDrawKind]) == kImgFont;
        if (glyph) {
            what << "'" << char(r[kDrawFrame] + 32) << "'";
        } else {
            what << "record " << k / kDrawRecordSize << " (kind " << r[kDrawKind] << " frame " << r[kDrawFrame] << ")";
        }
        what << " at " << box.l << "," << box.t << ".." << box.r << "," << box.b;
        pieces.push_back({group, layer, glyph, r[kDrawY], r, box, what.str()});
    }
    return pieces;
}

// Elements drawn inside another by design.
bool nested(int a, int b) {
    static const std::set<std::pair<int, int>> kNested = {
        {kGroupPanel, kGroupTables}, {kGroupPanel, kGroupPlayArrow}, {kGroupPanel, kGroupCredits},
    };
    return kNested.count({std::min(a, b), std::max(a, b)}) > 0;
}

// Whether the record puts ink on the virtual point: inside a shape, or on an inked texel of
// its image frame.
bool ink_at(const c_MyApp* app, const float* r, float x, float y) {
    const float kind = r[kDrawKind];
    if (kind < 0) return true;  // shapes cover their whole box
    const c_Image* image = app->m_images[int(kind)];
    const int frame = int(r[kDrawFrame]);
    const gxtkSurface* surface = image ? image->m_surface : nullptr;
    if (!surface || !surface->data || frame < 0 || frame >= image->m_frames.Length()) return true;
    const float angle = r[kDrawRot] * kDegrees, c = std::cos(angle), s = std::sin(angle);
    const float dx = x - r[kDrawX], dy = y - r[kDrawY];
    const float sx = r[kDrawSizeX] * app->m_hdScale, sy = r[kDrawSizeY] * app->m_hdScale;
    const int u = int(std::floor((c * dx - s * dy) / sx + image->m_tx));
    const int v = int(std::floor((s * dx + c * dy) / sy + image->m_ty));
    if (u < 0 || v < 0 || u >= image->m_width || v >= image->m_height) return false;
    const int depth = surface->depth;
    const unsigned char* p =
        surface->data + (static_cast<size_t>(image->m_frames[frame]->m_y + v) * surface->width + image->m_frames[frame]->m_x + u) * depth;
    return (depth == 4 ? p[3] : depth == 2 ? p[1] : 255) >= 64;
}

// Two elements overlap where both put ink on the same virtual pixel; boxes that only touch
// or cross where one of them is transparent (a triangle's empty corner) do not.
bool overlap(const c_MyApp* app, const Piece& a, const Piece& b) {
    const float l = std::max(a.box.l, b.box.l), r = std::min(a.box.r, b.box.r);
    const float t = std::max(a.box.t, b.box.t), bottom = std::min(a.box.b, b.box.b);
    if (r - l <= 1 || bottom - t <= 1) return false;
    for (float y = t + 0.5f; y < bottom; y += 1) {
        for (float x = l + 0.5f; x < r; x += 1) {
            if (ink_at(app, a.record, x, y) && ink_at(app, b.record, x, y)) return true;
        }
    }
    return false;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.l >= outer.l - 0.5f && inner.t >= outer.t - 0.5f && inner.r <= outer.r + 0.5f &&
           inner.b <= outer.b + 0.5f;
}

// Everything wrong with the frame's layout, one finding a line; empty when it is right.
std::string layout_faults(const c_MyApp* app) {
    const std::vector<Piece> pieces = pieces_of(app);
    const Box screen{0, 0, kv_Tol_jscrw, kv_Tol_jscrh};
    std::ostringstream out;
    std::set<std::string> said;
    auto say = [&](const std::string& line) {
        if (said.insert(line.substr(0, line.find(':'))).second) out << line << "\n";
    };
    // The groups that hold their texts in a box draw the box first: a rectangle or an image.
    std::map<int, const Piece*> box;
    for (const Piece& p : pieces) {
        if (p.group == kGroupBackdrop) continue;
        const std::string name = kGroupNames[p.group];
        if (p.group != kGroupPanel && !inside(p.box, screen)) say(name + " outside the screen: " + p.what);
        const bool holder = p.group == kGroupBanner || p.group == kGroupHighscoreBox || p.group == kGroupOptionsBox;
        if (holder && !p.glyph && (p.record[kDrawKind] == kDrawRect || !box.count(p.group))) box[p.group] = &p;
        if (holder && p.glyph && box.count(p.group) && !inside(p.box, box[p.group]->box)) {
            say(name + " text out of its box: " + p.what);
        }
        for (const Piece& q : pieces) {
            if (&q <= &p || q.group == kGroupBackdrop || q.group == p.group || q.layer != p.layer) continue;
            if (nested(p.group, q.group)) continue;
            if (overlap(app, p, q)) say(name + " over " + kGroupNames[q.group] + ": " + p.what + " and " + q.what);
        }
    }
    return out.str();
}

// The rows of glyphs the highscore tables show, counted by their distinct heights.
int table_lines(const c_MyApp* app) {
    std::set<int> rows;
    for (const Piece& p : pieces_of(app)) {
        if (p.group == kGroupTables && p.glyph) rows.insert(int(std::lround(p.y * 4)));
    }
    return int(rows.size());
}

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        host = &HeadlessGameHost::Start();
        app = host->app;
        host->ShowMenuAtRest();
        host->ReleaseKeys();
        host->Frame();
        for (int i = 0; i < kScoresCount; ++i) app->m_scores[i] = 99999999 - i;  // the widest scores
    }
    void TearDown() override {
        host->width = 640;
        host->height = 480;
        app->m_optionsOpen = app->m_badgeScreen = app->m_paused = app->m_sidePanelOpen = 0;
        app->m_gameOverTimer = app->m_gameOverAnim = 0;
        app->m_gameState = kStateMenu;
        app->m_menuFocus = 1;
        for (int i = 0; i < kBadgeQueue; ++i) app->m_badgeTimers[i] = 0;
        host->ReleaseKeys();
        Resize({640, 480});
        host->Frames(40);
    }
    void Resize(const Size& size) {
        host->width = size.w;
        host->height = size.h;
        host->Render();  // fits the virtual screen to the window and reloads for its size
        host->FinishLoading();
        ink.Clear();
    }
    void Tap(int key) {
        host->KeyDown(key);
        host->Frame();
        host->KeyUp(key);
        host->Frame();
    }
    // Brings up the screen at each size in turn and checks its last frame.
    void Check(const char* screen, const std::function<void()>& show) {
        for (const Size& size : kSizes) {
            Resize(size);
            show();
            ASSERT_EQ(kv_Tol_jscrw * size.h, kv_Tol_jscrh * size.w) << "the virtual screen keeps the window's shape";
            EXPECT_EQ(layout_faults(app), "") << screen << " at " << size.w << "x" << size.h << ", virtual "
                                              << kv_Tol_jscrw << "x" << kv_Tol_jscrh;
        }
    }
    void ShowMenu(int focus) {
        app->m_idleFrames = 0;  // no demo game starts while a screen is looked at
        app->m_gameState = kStateMenu;
        app->m_optionsOpen = app->m_sidePanelOpen = 0;
        app->m_difficulty = 2;
        app->m_menuFocus = focus;
        host->Frames(60);
    }
    HeadlessGameHost* host = nullptr;
    c_MyApp* app = nullptr;
};

TEST_F(Layout, TheMenuAtEachFocusShowsTenRowsInEachTable) {
    for (int focus = 0; focus < 3; ++focus) {
        Check(("menu, focus " + std::to_string(focus)).c_str(), [&] {
            ShowMenu(focus);
            EXPECT_EQ(app->m_scoreRows, 10);
            EXPECT_EQ(table_lines(app), 22) << "a title and ten rows in each table at " << kv_Tol_jscrw << "x"
                                            << kv_Tol_jscrh;
        });
    }
}

TEST_F(Layout, AChosenMarkedRowLitOnThePanel) {
    Check("menu, the tenth row chosen", [&] {
        ShowMenu(2);
        app->m_kept[1] = 0x7FE;  // every rank of Normal has its run
        app->m_keptKnown = 1;
        app->m_keptChoice = 10;
        host->Frame();
        ASSERT_EQ(app->m_keptChoice, 10);
    });
    app->m_keptKnown = 0;
    app->m_keptChoice = 0;
}

TEST_F(Layout, ABadgeBannerOverTheMenu) {
    Check("menu with a banner", [&] {
        ShowMenu(1);
        for (int i = 0; i < kBadgeQueue; ++i) app->m_badgeTimers[i] = 0;
        app->m_badgeFlags[5] = false;
        app->p_AwardBadge(5);  // the longest name
        host->Frames(40);
    });
}

TEST_F(Layout, TheCredits) {
    Check("credits", [&] {
        ShowMenu(2);
        Tap(kKeyEnter);
        host->Frames(90);
        ASSERT_EQ(app->m_sidePanelOpen, 1);
    });
}

TEST_F(Layout, TheOptionsBoxAndTheBadgeScreen) {
    for (int n = 0; n < kBadgeCount; n += 2) app->m_badgeFlags[n] = true;
    Check("options", [&] {
        ShowMenu(0);
        app->m_optionsOpen = 1;
        app->m_badgeScreen = 0;
        host->Frames(40);
    });
    Check("badges", [&] {
        app->m_optionsOpen = 1;
        app->m_badgeScreen = 1;
        for (int page = 0; page < 5; ++page) {
            app->m_badgePage = page;
            host->Frame();
            EXPECT_EQ(layout_faults(app), "") << "page " << page;
        }
    });
}

TEST_F(Layout, PlayPauseAndGameOverWithANewHighscore) {
    Check("play", [&] {
        app->m_gameState = kStateStartGame;
        host->Frames(130);
        app->m_score = 99999999;
        host->Frames(30);
    });
    Check("pause", [&] {
        app->m_gameState = kStateStartGame;
        host->Frames(130);
        Tap(kKeyEscape);
        host->Frames(40);
        ASSERT_EQ(app->m_paused, 1);
    });
    Check("game over", [&] {
        app->m_gameState = kStateStartGame;
        host->Frames(130);
        app->m_score = 99999999 + 1;
        app->m_gameOverTimer = 1;
        host->Frames(60);
        ASSERT_GT(app->m_n, 0) << "the score has a place in the table";
    });
}

TEST_F(Layout, TheInitialsEntryAndTheHowToPlayPage) {
    for (int mode : {0, 1}) {
        Check(mode == 0 ? "initials, keys" : "initials, pad", [&] {
            app->m_gameState = kStateStartGame;
            host->Frames(130);
            app->m_score = 99999999 + 1;
            app->m_vars[kVarLevel] = 9999;
            app->m_recordedPlace = -1;
            app->BeginInitials();
            // Badges earned in the game before have had their few seconds by the time the
            // player has let go of the panel.
            for (int i = 0; i < kBadgeQueue; ++i) app->m_badgeTimers[i] = 0;
            app->m_inputMode = mode;  // the hint names the keys or shows the pad's buttons
            host->Frames(2);
            ASSERT_EQ(app->m_gameState, kStateInitials);
        });
    }
    Check("how to play", [&] {
        ShowMenu(1);
        app->ShowHowToPlay(c_MyApp::kPageOptions);
        host->Frames(2);
    });
    app->m_howToPlay = c_MyApp::kPageNone;
}

TEST_F(Layout, TheLoadingScreen) {
    Check("loading", [&] {
        app->m_gameState = kStateMenu;
        app->p_Reload();
        host->Frames(3);
        ASSERT_GT(app->m_reload, 0);
    });
}

}  // namespace
