// What the loader fills the banks with, step by step: each image's sheet name, frame size at the
// smallest resolution and frame count, and the sound effects. The data generator must write
// sheets of exactly these sizes; a test holds the two tables together.
#pragma once

// One loader step: up to two images and up to two sounds. Slot 0 or sound 0 means none.
struct ImageLoad {
    int slot;
    const char* name;
    int w, h, frames;
};
struct LoaderStep {
    ImageLoad images[2];
    int sounds[2];
};
extern const LoaderStep kLoaderSteps[];
extern const int kLoaderStepCount;

// The game's font: 128 glyphs of 16 x 16 pixels at the smallest resolution.
inline const char* const kFontName = "fonts/shadow_editundo";
constexpr int kFontCell = 16;
constexpr int kFontGlyphs = 128;
