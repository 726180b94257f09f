// Images: cutting surfaces into rows and grids of frames, borders, handles, the full-surface
// bit, the runtime errors of misuse, the loading functions over real PNG files and the
// default font. No window is needed: textures are only made once a context exists.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>

#include "death.h"
#include "graphics/drawing.h"
#include "graphics/image.h"
#include "graphics/surface.h"
#include "test_host.h"

namespace {

// A depth-4 surface given only its size, enough for cutting frames without pixels.
gxtkSurface* sized_surface(int w, int h) {
    gxtkSurface* surface = new gxtkSurface;
    surface->SetSize(w, h, 4);
    return surface;
}

// m_new returns the image itself, so an Init call chains onto it.
c_Image* new_image() { return (new c_Image)->m_new(); }

class ImageTest : public ::testing::Test {
protected:
    // Files the tests write go to a fresh data folder, and the device runs without a GPU.
    void SetUp() override {
        host.dataFolder = make_temp_folder();
        kv_graphics_InitGlobals();
        gxtkGraphics* device = new gxtkGraphics;
        device->gpuEnabled = false;
        kv_graphics_SetGraphicsDevice(device);
    }

    // Without pixels every byte of the file is 255, opaque white when it has four channels.
    void write_png(const char* name, int w, int h, int channels, std::vector<unsigned char> pixels = {}) {
        if (pixels.empty()) pixels.assign(static_cast<size_t>(w) * h * channels, 255);
        write_file(host.dataFolder + "/" + name, png_bytes(w, h, channels, pixels));
    }

    ImageFolderHost host;
};

// 960 pixels cut into 96 frames gives 10 each; BorderX takes one pixel off each side, so each
// glyph is 8 wide and starts at 10k + 1.
TEST_F(ImageTest, FontStripOfNinetySixFramesWithSideBorders) {
    c_Image* font = new_image()->p_Init(sized_surface(960, 16), 96, c_Image::BorderX);
    EXPECT_EQ(font->m_width, 8);
    EXPECT_EQ(font->m_height, 16);
    ASSERT_EQ(font->m_frames.Length(), 96);
    for (int k : {0, 1, 33, 95}) {
        EXPECT_EQ(font->m_frames[k]->m_x, 10 * k + 1) << "glyph " << k;
        EXPECT_EQ(font->m_frames[k]->m_y, 0) << "glyph " << k;
    }
}

// Each 20 x 10 frame loses a pixel on every side, leaving 18 x 8, and frame 1 starts at 20 + 1 =
// 21 across and 1 down.
TEST_F(ImageTest, BordersOnBothAxesShrinkTheFrameAndShiftIt) {
    c_Image* image = new_image()->p_Init(sized_surface(40, 10), 2, c_Image::BorderX | c_Image::BorderY);
    EXPECT_EQ(image->m_width, 18);
    EXPECT_EQ(image->m_height, 8);
    EXPECT_EQ(image->m_frames[1]->m_x, 21);
    EXPECT_EQ(image->m_frames[1]->m_y, 1);
}

// Flags here are plain numbers, the case names saying what each stands for; only one unbordered
// frame, or a grid cell whose size and rectangle equal the whole surface, keeps the bit.
TEST_F(ImageTest, FullSurfaceBitOnlyForOneUnborderedFrameCoveringTheSurface) {
    struct FullCase {
        const char* what;
        c_Image* (*make)();
        bool want;
    };
    const FullCase cases[] = {
        {"one frame", [] { return new_image()->p_Init(sized_surface(32, 20), 1, 0); }, true},
        {"one frame, centre handle", [] { return new_image()->p_Init(sized_surface(32, 20), 1, 1); }, true},
        {"one frame, border x", [] { return new_image()->p_Init(sized_surface(32, 20), 1, 2); }, false},
        {"one frame, border y", [] { return new_image()->p_Init(sized_surface(32, 20), 1, 4); }, false},
        {"two frames", [] { return new_image()->p_Init(sized_surface(32, 20), 2, 0); }, false},
        {"grid cell covering all",
         [] { return new_image()->p_Init2(sized_surface(16, 16), 0, 0, 16, 16, 1, 0, nullptr, 0, 0, 16, 16); }, true},
        {"grid cell off the corner",
         [] { return new_image()->p_Init2(sized_surface(16, 16), 0, 0, 8, 8, 1, 0, nullptr, 8, 8, 8, 8); }, false},
    };
    for (const FullCase& c : cases) {
        EXPECT_EQ((c.make()->m_flags & c_Image::FullSurface) != 0, c.want) << c.what;
    }
}

TEST_F(ImageTest, CentreHandleUsesTheSizeAfterBordersAndClearsItsBit) {
    // The handle goes to half the frame, (16, 10), and the CenterHandle bit is dropped once used.
    c_Image* centred = new_image()->p_Init(sized_surface(32, 20), 1, c_Image::CenterHandle);
    EXPECT_FLOAT_EQ(centred->m_tx, 16);
    EXPECT_FLOAT_EQ(centred->m_ty, 10);
    EXPECT_EQ(centred->m_flags & c_Image::CenterHandle, 0);
    // BorderX trims the frame to 30 wide, so the centre handle sits at 15; SetHandle then simply
    // overwrites it.
    c_Image* bordered = new_image()->p_Init(sized_surface(32, 20), 1, c_Image::CenterHandle | c_Image::BorderX);
    EXPECT_FLOAT_EQ(bordered->m_tx, 15);
    EXPECT_FLOAT_EQ(bordered->m_ty, 10);
    bordered->p_SetHandle(3, 4);
    EXPECT_FLOAT_EQ(bordered->m_tx, 3);
    EXPECT_FLOAT_EQ(bordered->m_ty, 4);
}

TEST_F(ImageTest, GridIsFilledRowByRowFromTheTopLeft) {
    // LoadImage2 takes the frame width, height, count and flags; 64 / 16 gives four frames per
    // row, so frame i is at column i % 4 and row i / 4.
    write_png("grid.png", 64, 64, 4);
    c_Image* image = kv_graphics_LoadImage2(String("grid.png"), 16, 16, 16, 0);
    ASSERT_NE(image, nullptr);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(image->m_frames[i]->m_x, 16 * (i % 4)) << "frame " << i;
        EXPECT_EQ(image->m_frames[i]->m_y, 16 * (i / 4)) << "frame " << i;
    }
    // A grid loaded from a file has no source image, and its surface is the whole file.
    EXPECT_EQ(image->m_source, nullptr);
    EXPECT_EQ(image->m_surface->Width(), 64);
}

TEST_F(ImageTest, GridCellsAreTakenFromTheSourceRectangle) {
    c_Image* source = new_image();
    // p_Init2 takes the surface, a start offset, the frame size, count and flags, a source image
    // and a rectangle. Cells of 10 x 10 fill the 25 x 20 rectangle at (20, 30) from 10 pixels in:
    // (30, 30) first; 40 + 10 would pass 45, so the next wraps to (20, 40), then (30, 40).
    c_Image* image =
        new_image()->p_Init2(sized_surface(100, 100), 10, 0, 10, 10, 3, 0, source, 20, 30, 25, 20);
    const int want[3][2] = {{30, 30}, {20, 40}, {30, 40}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(image->m_frames[i]->m_x, want[i][0]) << "frame " << i;
        EXPECT_EQ(image->m_frames[i]->m_y, want[i][1]) << "frame " << i;
    }
    EXPECT_EQ(image->m_source, source);
}

TEST_F(ImageTest, SharedSurfaceStacksTheSheetsAndMovesEachFrameOnce) {
    write_png("wide.png", 64, 16, 4);
    write_png("tall.png", 16, 32, 4);
    c_Image* wide = kv_graphics_LoadImage2(String("wide.png"), 16, 16, 4, 0);
    c_Image* tall = kv_graphics_LoadImage(String("tall.png"), 1, 0);
    // A second image cut from the wide sheet's surface, listed twice besides.
    c_Image* again = new_image()->p_Init2(wide->m_surface, 0, 0, 32, 16, 2, 0, nullptr, 0, 0, 64, 16);
    // Before sharing, the tall sheet is one frame covering its surface.
    ASSERT_TRUE(tall->m_flags & c_Image::FullSurface);
    c_Image* const sheets[] = {wide, tall, again, again};
    // again is cut from wide's surface and listed twice, yet the shared surface holds those pixels
    // once.
    ASSERT_TRUE(kv_graphics_ShareSurface(sheets, 4));
    gxtkSurface* shared = wide->m_surface;
    // The sheets are stacked: 64 wide from the wide sheet, 16 + 32 = 48 high.
    EXPECT_EQ(shared->Width(), 64);
    EXPECT_EQ(shared->Height(), 48) << "the wide sheet's surface is copied once";
    EXPECT_EQ(tall->m_surface, shared);
    EXPECT_EQ(again->m_surface, shared);
    // Frames of the top sheet keep their places; the tall sheet's frame moves down by the wide
    // sheet's 16 rows.
    EXPECT_EQ(wide->m_frames[3]->m_x, 48);
    EXPECT_EQ(wide->m_frames[3]->m_y, 0);
    EXPECT_EQ(again->m_frames[1]->m_y, 0);
    EXPECT_EQ(tall->m_frames[0]->m_y, 16);
    EXPECT_FALSE(tall->m_flags & c_Image::FullSurface) << "the tall sheet is now a part of its surface";
    EXPECT_EQ(shared->partCount, 2) << "sheets from files make a surface put together from the files";
    // Byte (16 * 64 + x) * 4 + 3 is the alpha of column x in row 16, the tall sheet's first row:
    // column 5 lies within its 16 pixels, column 20 beside them.
    EXPECT_EQ(shared->data[(16 * 64 + 5) * 4 + 3], 255) << "the tall sheet's pixels sit below the wide one's";
    EXPECT_EQ(shared->data[(16 * 64 + 20) * 4 + 3], 0) << "and nothing beside them";
}

// Each second sheet breaks one condition: another depth, a height of 8 + kSharedSurfaceMost - 4
// that passes the limit by 4, a created image with no pixels yet, and a null image.
TEST_F(ImageTest, SurfacesThatCannotBeSharedAreLeftAsTheyWere) {
    write_png("rgba.png", 8, 8, 4);
    write_png("grey.png", 8, 8, 1);
    write_png("tall.png", 8, kSharedSurfaceMost - 4, 4);
    c_Image* rgba = kv_graphics_LoadImage(String("rgba.png"), 1, 0);
    c_Image* grey = kv_graphics_LoadImage(String("grey.png"), 1, 0);
    c_Image* tall = kv_graphics_LoadImage(String("tall.png"), 1, 0);
    c_Image* created = kv_graphics_CreateImage(8, 8, 1, 0);  // no pixels until written
    struct Case {
        const char* what;
        c_Image* second;
    };
    for (const Case& c : {Case{"another depth", grey}, Case{"too tall together", tall}, Case{"no pixels", created},
                          Case{"a missing image", nullptr}}) {
        // After each refusal the first sheet keeps its own surface and FullSurface bit, so a
        // refused share changes nothing.
        gxtkSurface* before = rgba->m_surface;
        c_Image* const sheets[] = {rgba, c.second};
        EXPECT_FALSE(kv_graphics_ShareSurface(sheets, 2)) << c.what;
        EXPECT_EQ(rgba->m_surface, before) << c.what;
        EXPECT_TRUE(rgba->m_flags & c_Image::FullSurface) << c.what;
    }
}

// The 64 x 64 file holds only 16 frames of 16 x 16, so a 17th is outside; a 16-wide frame cannot
// fit an 8-wide surface; and an image initialised once, by either Init, refuses a second of either
// kind.
TEST_F(ImageTest, MisuseRaisesTheRuntimeErrors) {
    write_png("grid.png", 64, 64, 4);
    EXPECT_RUNTIME_ERROR(kv_graphics_LoadImage2(String("grid.png"), 16, 16, 17, 0), "Image frame outside surface");
    EXPECT_RUNTIME_ERROR(new_image()->p_Init2(sized_surface(8, 8), 0, 0, 16, 4, 1, 0, nullptr, 0, 0, 8, 8),
                         "Image frame outside surface");
    EXPECT_RUNTIME_ERROR(new_image()->p_Init(sized_surface(8, 8), 1, 0)->p_Init(sized_surface(8, 8), 1, 0),
                         "Image already initialized");
    EXPECT_RUNTIME_ERROR(new_image()->p_Init(sized_surface(8, 8), 1, 0)->p_Init2(sized_surface(8, 8), 0, 0, 8, 8, 1, 0,
                                                                               nullptr, 0, 0, 8, 8),
                         "Image already initialized");
    // No frames would divide the width by zero.
    EXPECT_RUNTIME_ERROR(new_image()->p_Init(sized_surface(8, 8), 0, 0), "Image frame count must be at least 1");
}

// A grey file keeps one byte per pixel as it was. memcmp compares exactly, so the premultiplied
// grey must be 200 × 128 / 255 = 100 in integer arithmetic, and a pixel with alpha 0 becomes 0.
TEST_F(ImageTest, GreyFilesKeepTheirDepthAndGreyAlphaIsPremultiplied) {
    write_png("grey.png", 2, 1, 1, {10, 200});
    write_png("grey_alpha.png", 2, 1, 2, {200, 128, 255, 0});
    c_Image* grey = kv_graphics_LoadImage(String("grey.png"), 1, 0);
    c_Image* greyAlpha = kv_graphics_LoadImage(String("grey_alpha.png"), 1, 0);
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(greyAlpha, nullptr);
    EXPECT_EQ(grey->m_surface->depth, 1);
    EXPECT_EQ(grey->m_surface->format, unsigned(GL_LUMINANCE));
    EXPECT_EQ(grey->m_surface->data[1], 200);
    EXPECT_EQ(greyAlpha->m_surface->depth, 2);
    EXPECT_EQ(greyAlpha->m_surface->format, unsigned(GL_LUMINANCE_ALPHA));
    const unsigned char want[4] = {200 * 128 / 255, 128, 0, 0};
    EXPECT_EQ(0, std::memcmp(greyAlpha->m_surface->data, want, 4));
}

// A file that is not there gives a null image from both loaders.
TEST_F(ImageTest, MissingFileGivesNoImage) {
    EXPECT_EQ(kv_graphics_LoadImage(String("missing.png"), 1, 0), nullptr);
    EXPECT_EQ(kv_graphics_LoadImage2(String("missing.png"), 8, 8, 1, 0), nullptr);
}

TEST_F(ImageTest, CreatedImageHasItsFramesSideBySide) {
    // Three 10 x 8 frames side by side make a 30 x 8 surface of depth 4 with no pixels yet; frame
    // 2 starts at 20 and the centre handle is at 5.
    c_Image* image = kv_graphics_CreateImage(10, 8, 3, c_Image::CenterHandle);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_surface->Width(), 30);
    EXPECT_EQ(image->m_surface->Height(), 8);
    EXPECT_EQ(image->m_surface->depth, 4);
    EXPECT_EQ(image->m_surface->data, nullptr);
    EXPECT_EQ(image->m_frames[2]->m_x, 20);
    EXPECT_FLOAT_EQ(image->m_tx, 5);
}

TEST_F(ImageTest, DefaultFontIsLoadedOnceAndUsedForNone) {
    // The default font file has the size of the font strip test: 96 frames of 10 pixels with side
    // borders, so frame 1 starts at 11.
    write_png("kelp_font.png", 960, 16, 4);
    // A null font loads that file as the default font, and the first character becomes 32 whatever
    // was passed.
    kv_graphics_SetFont(nullptr, 65);
    c_Image* font = kv_graphics_context->m_font;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(kv_graphics_context->m_defaultFont, font);
    EXPECT_EQ(kv_graphics_context->m_firstChar, 32);
    EXPECT_EQ(font->m_frames.Length(), 96);
    EXPECT_EQ(font->m_width, 8);
    EXPECT_EQ(font->m_frames[1]->m_x, 11);

    c_Image* other = new_image()->p_Init(sized_surface(16, 16), 2, 0);
    kv_graphics_SetFont(other, 48);
    EXPECT_EQ(kv_graphics_context->m_font, other);
    EXPECT_EQ(kv_graphics_context->m_firstChar, 48);
    // A second null font gives back the same image, so the file is loaded once.
    kv_graphics_SetFont(nullptr, 0);
    EXPECT_EQ(kv_graphics_context->m_font, font);
}

// Nothing is written to the data folder, so no file is found and both the font and the default
// font stay null.
TEST_F(ImageTest, MissingDefaultFontLeavesNoFont) {
    kv_graphics_SetFont(nullptr, 32);
    EXPECT_EQ(kv_graphics_context->m_font, nullptr);
    EXPECT_EQ(kv_graphics_context->m_defaultFont, nullptr);
}

}  // namespace
