// What the tests of the real program share: where the build under test lies and waiting for
// something the program does in its own time.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using Clock = std::chrono::steady_clock;

// The build folder ctest names, or the working directory.
inline std::string build_dir() {
    const char* build = std::getenv("TOLVANE_BUILD_DIR");
    return build ? build : ".";
}

// Polls the condition every 50 ms until it holds or the seconds have passed.
template <class Condition>
bool wait_until(Condition condition, int seconds = 20) {
    for (auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end;) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
