// The generated image sheets, read back with stb_image: sizes against the asset table at
// every level, frames where the framework's image loader cuts them, no blank frames, and the
// same pictures at every level; and the desktop icon at each of its sizes.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "asset_table.h"
#include "assetgen/data_files.h"
#include "graphics/image.h"
#include "graphics/surface.h"

using assetgen::ImageAsset;
using assetgen::kImages;
using assetgen::kLevels;
using assetgen::Level;

namespace {

struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  unsigned char alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

std::optional<Pixels> load(const ImageAsset& asset, const Level& level) {
  Pixels p;
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> data(
      stbi_load(data_path(image_file(asset, level)).c_str(), &p.width, &p.height, &channels, 4),
      stbi_image_free);
  if (!data) return std::nullopt;
  p.rgba.assign(data.get(), data.get() + size_t(p.width) * p.height * 4);
  return p;
}

std::vector<const Level*> levels_of(const ImageAsset& asset) {
  std::vector<const Level*> out;
  for (const Level& level : kLevels)
    if (level.scale == 1 || asset.has_hd) out.push_back(&level);
  return out;
}

double frame_ink(const Pixels& p, int x0, int y0, int w, int h) {
  double sum = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) sum += p.alpha(x, y);
  return sum / 255.0;
}

TEST(GeneratedImages, EverySheetHasTheTableSizeAtEveryLevel) {
  for (const ImageAsset& asset : kImages) {
    for (const Level* level : levels_of(asset)) {
      SCOPED_TRACE(image_file(asset, *level));
      std::optional<Pixels> p = load(asset, *level);
      ASSERT_TRUE(p.has_value()) << "missing or unreadable";
      EXPECT_EQ(p->width, sheet_width(asset, level->scale));
      EXPECT_EQ(p->height, sheet_height(asset, level->scale));
      EXPECT_EQ(p->width % (asset.cell_w * level->scale), 0);
    }
  }
}

// The framework's image cuts each sheet as the game asks for it; a frame outside the surface
// would stop the program, so reaching the checks already means every frame fits.
TEST(GeneratedImages, LoaderFindsEveryFrameInTheCellItWasDrawnIn) {
  gc_init_lists();
  for (const ImageAsset& asset : kImages) {
    for (const Level* level : levels_of(asset)) {
      SCOPED_TRACE(image_file(asset, *level));
      const int w = asset.cell_w * level->scale, h = asset.cell_h * level->scale;
      gxtkSurface* sheet = new gxtkSurface;
      sheet->SetSize(sheet_width(asset, level->scale), sheet_height(asset, level->scale), 4);
      c_Image* image = (new c_Image)->m_new()->p_Init2(sheet, 0, 0, w, h, asset.frames, 0, nullptr, 0, 0,
                                                      sheet->Width(), sheet->Height());
      ASSERT_EQ(image->m_frames.Length(), asset.frames);
      for (int f = 0; f < asset.frames; ++f) {
        EXPECT_EQ(image->m_frames[f]->m_x, (f % asset.columns) * w) << "frame " << f;
        EXPECT_EQ(image->m_frames[f]->m_y, (f / asset.columns) * h) << "frame " << f;
      }
    }
  }
}

TEST(GeneratedImages, EveryFrameHasInkExceptAFontSpace) {
  for (const ImageAsset& asset : kImages) {
    for (const Level* level : levels_of(asset)) {
      SCOPED_TRACE(image_file(asset, *level));
      std::optional<Pixels> p = load(asset, *level);
      ASSERT_TRUE(p.has_value());
      const int w = asset.cell_w * level->scale, h = asset.cell_h * level->scale;
      for (int f = 0; f < asset.frames; ++f) {
        double ink = frame_ink(*p, (f % asset.columns) * w, (f / asset.columns) * h, w, h);
        if (f == asset.blank_frame)
          EXPECT_EQ(ink, 0) << "frame " << f << " should be empty";
        else
          EXPECT_GT(ink, 2.0 * level->scale * level->scale) << "frame " << f << " is blank";
      }
    }
  }
}

// Each level is drawn from the shapes, not enlarged, yet must show the same picture: the
// coverage of every frame, averaged down to level-1 pixels, matches the level-1 sheet.
TEST(GeneratedImages, HigherLevelsShowTheSamePictures) {
  for (const ImageAsset& asset : kImages) {
    if (!asset.has_hd) continue;
    std::optional<Pixels> base = load(asset, kLevels[0]);
    ASSERT_TRUE(base.has_value()) << asset.name;
    for (const Level& level : kLevels) {
      if (level.scale == 1) continue;
      SCOPED_TRACE(image_file(asset, level));
      std::optional<Pixels> big = load(asset, level);
      ASSERT_TRUE(big.has_value());
      const int s = level.scale;
      double diff = 0;
      for (int y = 0; y < base->height; ++y) {
        for (int x = 0; x < base->width; ++x) {
          double sum = 0;
          for (int dy = 0; dy < s; ++dy)
            for (int dx = 0; dx < s; ++dx) sum += big->alpha(x * s + dx, y * s + dy);
          diff += std::fabs(sum / (s * s) - base->alpha(x, y)) / 255.0;
        }
      }
      EXPECT_LT(diff / (double(base->width) * base->height), 0.06);
    }
  }
}

TEST(GeneratedImages, FallbackFontIsOneStripWithClearSideBorders) {
  const ImageAsset* font = nullptr;
  for (const ImageAsset& asset : kImages)
    if (std::string(asset.name) == "kelp_font") font = &asset;
  ASSERT_NE(font, nullptr);
  std::optional<Pixels> p = load(*font, kLevels[0]);
  ASSERT_TRUE(p.has_value());
  // The framework cuts it as 96 frames in one row and strips one pixel on each side.
  EXPECT_EQ(p->width / 96, 10);
  EXPECT_EQ(p->height, 16);
  for (int glyph = 0; glyph < 96; ++glyph) {
    for (int y = 0; y < p->height; ++y) {
      EXPECT_EQ(p->alpha(glyph * 10, y), 0) << "glyph " << glyph;
      EXPECT_EQ(p->alpha(glyph * 10 + 9, y), 0) << "glyph " << glyph;
    }
  }
}

// Every size is square, its tile fills the middle, its rounded corners stay clear, and the
// soldier shows as more than one colour on the tile.
TEST(GeneratedImages, DesktopIconIsDrawnAtEverySize) {
  const char* build = std::getenv("TOLVANE_BUILD_DIR");
  for (int size : assetgen::kIconSizes) {
    std::string path = std::string(build ? build : ".") + "/icons/" + assetgen::icon_file(size);
    Pixels p;
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data(stbi_load(path.c_str(), &p.width, &p.height, &channels, 4),
                                                         stbi_image_free);
    ASSERT_TRUE(data) << path;
    p.rgba.assign(data.get(), data.get() + size_t(p.width) * p.height * 4);
    EXPECT_EQ(p.width, size);
    EXPECT_EQ(p.height, size);
    EXPECT_EQ(p.alpha(0, 0), 0) << size;
    EXPECT_EQ(p.alpha(size - 1, size - 1), 0) << size;
    EXPECT_EQ(p.alpha(size / 2, size / 2), 255) << size;
    int colours = 0;
    std::vector<bool> seen(1 << 12);
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
      int key = (p.rgba[i] >> 4) << 8 | (p.rgba[i + 1] >> 4) << 4 | (p.rgba[i + 2] >> 4);
      if (p.rgba[i + 3] == 255 && !seen[key]) seen[key] = true, ++colours;
    }
    EXPECT_GE(colours, 6) << size << ": more than a plain tile";
  }
}

}  // namespace
