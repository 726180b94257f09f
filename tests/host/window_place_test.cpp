// The window's first size for a monitor's work area, the test that a remembered place is still
// on a monitor, and the remembered placement's file: its round trip and the damaged files that
// give a first start instead.
#include "host/window_place.h"

#include <gtest/gtest.h>

namespace {

struct FirstCase {
    ScreenRect area;
    ScreenRect want;
};
const FirstCase kFirst[] = {
    {{0, 0, 1920, 1080}, {320, 60, 1280, 960}},     // room for twice, not three times
    {{0, 0, 3840, 2160}, {640, 120, 2560, 1920}},   // 4K: four times
    {{0, 0, 1280, 1024}, {320, 272, 640, 480}},     // twice would fill it without room to spare
    {{0, 32, 1920, 1048}, {320, 76, 1280, 960}},    // a panel at the top: centred in what is left
    {{1920, 0, 2560, 1440}, {2560, 240, 1280, 960}},// a second monitor to the right
    {{0, 0, 800, 500}, {80, 10, 640, 480}},         // never under the design size
};

TEST(WindowPlace, AFirstWindowIsTheLargestMultipleOfTheDesignWithRoomToSpare) {
    for (const FirstCase& c : kFirst) {
        const ScreenRect got = first_window(c.area);
        EXPECT_EQ(got.x, c.want.x) << c.area.width << "x" << c.area.height;
        EXPECT_EQ(got.y, c.want.y) << c.area.width << "x" << c.area.height;
        EXPECT_EQ(got.width, c.want.width) << c.area.width << "x" << c.area.height;
        EXPECT_EQ(got.height, c.want.height) << c.area.width << "x" << c.area.height;
    }
}

struct ReachCase {
    const char* what;
    ScreenRect window;
    bool reachable;
};
const ScreenRect kMonitors[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
const ReachCase kReach[] = {
    {"in the middle", {300, 200, 1000, 700}, true},
    {"on the second monitor", {2000, 100, 800, 600}, true},
    {"across both", {1500, 100, 800, 600}, true},
    {"mostly off the left edge, its title bar's end still on", {-900, 100, 1000, 700}, true},
    {"below the second monitor's bottom, beside the first's", {2000, 1050, 800, 600}, false},
    {"where a third monitor was", {3300, 100, 800, 600}, false},
    {"above every monitor", {300, -700, 1000, 600}, false},
    {"only a sliver of its title bar on", {-990, 100, 1000, 700}, false},
};

TEST(WindowPlace, APlaceOffEveryMonitorIsNotReachable) {
    for (const ReachCase& c : kReach) EXPECT_EQ(reachable(c.window, kMonitors, 2), c.reachable) << c.what;
    EXPECT_FALSE(reachable({0, 0, 1000, 700}, kMonitors, 0)) << "no monitor at all";
}

TEST(WindowPlace, ThePlaceSurvivesItsFile) {
    for (const WindowPlace& place : {WindowPlace{{-40, 30, 1000, 700}, false}, WindowPlace{{320, 60, 1280, 960}, true}}) {
        WindowPlace back;
        ASSERT_TRUE(parse_window_place(format_window_place(place), &back)) << format_window_place(place);
        EXPECT_EQ(back.window.x, place.window.x);
        EXPECT_EQ(back.window.y, place.window.y);
        EXPECT_EQ(back.window.width, place.window.width);
        EXPECT_EQ(back.window.height, place.window.height);
        EXPECT_EQ(back.fullscreen, place.fullscreen);
    }
}

TEST(WindowPlace, ADamagedFileGivesAFirstStart) {
    const char* const kDamaged[] = {
        "",
        "tolvane-window 1\n",
        "tolvane-window 2\n10 10 800 600 0\n",
        "tolvane-window 1\n10 10 800 600\n",
        "tolvane-window 1\n10 10 800 600 0",          // cut before its end
        "tolvane-window 1\n10 10 800 600 2\n",        // neither windowed nor full screen
        "tolvane-window 1\n10 10 320 240 0\n",        // under the smallest window
        "tolvane-window 1\n10 10 99999999 600 0\n",   // no monitor is that wide
        "tolvane-window 1\n10 10 800x600 0\n",
        "tolvane-window 1\n-99999999 10 800 600 0\n",
    };
    for (const char* text : kDamaged) {
        WindowPlace place{{1, 2, 3, 4}, true};
        EXPECT_FALSE(parse_window_place(text, &place)) << text;
        EXPECT_EQ(place.window.width, 3) << "left as it was: " << text;
    }
}

}  // namespace
