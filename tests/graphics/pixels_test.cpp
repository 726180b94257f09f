// The renderer, surfaces and drawing API against a real OpenGL context (Mesa under Xvfb):
// each primitive lands on the pixels it should, blending gives the right colours, the scissor
// clips, sprites turn about their handles, and textures come back after the window is re-made.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/drawing.h"
#include "graphics/image.h"
#include "graphics/surface.h"
#include "test_host.h"

namespace {

// The default tolerance of 1 allows for rounding in blended colours; exact probes pass 0.
void expect_rgb(const Rgb& got, const Rgb& want, const char* what, int tolerance = 1) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0};

// A pixel to read back and the colour it should have.
struct Probe {
    int x, y;
    Rgb want;
    const char* what;
};

// The window gives a real OpenGL context for the device; SetUp opens a frame cleared to black, so
// any pixel nothing draws reads black.
class PixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv_graphics_InitGlobals();
        device = new gxtkGraphics;
        kv_graphics_SetGraphicsDevice(device);
        begin_frame();
    }

    void begin_frame() {
        // The device's frame is begun before the drawing API's, and end_frame closes them in the
        // reverse order.
        device->BeginRender();
        kv_graphics_BeginRender();
        device->Cls(0, 0, 0);
    }

    void end_frame() {
        kv_graphics_EndRender();
        device->EndRender();
    }

    // A surface whose left half is red and right half green, all opaque.
    gxtkSurface* red_green_surface(int w, int h) {
        // Four bytes per pixel, red, green, blue and alpha in that order.
        auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * h * 4));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                unsigned char* p = pixels + (y * w + x) * 4;
                // Columns 0 to w / 2 - 1 are red: an 8-wide surface is red at 0..3 and green at
                // 4..7.
                bool left = x < w / 2;
                p[0] = left ? 255 : 0;
                p[1] = left ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        }
        gxtkSurface* surface = new gxtkSurface;
        surface->SetData(pixels, w, h, 4);
        return surface;
    }

    ImageFolderHost host;
    TestWindow window;
    gxtkGraphics* device = nullptr;
};

TEST_F(PixelsTest, PrimitivesLandOnTheirPixels) {
    // Drawn straight on the device, so no matrix of the drawing API applies.
    device->DrawPoint(5, 6);
    device->DrawLine(10, 100, 50, 100);
    device->DrawRect(100, 20, 30, 40);
    device->DrawOval(200, 100, 40, 20);
    device->DrawPoly(Array<float>{300, 300, 340, 300, 300, 340});
    // Draws are batched, so nothing reaches the framebuffer until the flush.
    device->Flush();
    // The rect at (100, 20) of 30 x 40 covers columns 100..129 and rows 20..59; the oval's box is
    // 200..240 by 100..120, centred at (220, 110); the triangle's slope is x + y = 640, and (335,
    // 335) lies past it.
    const Probe probes[] = {
        {5, 6, kWhite, "point"},          {6, 6, kBlack, "right of point"},  {5, 7, kBlack, "below point"},
        {30, 100, kWhite, "line"},         {30, 99, kBlack, "above line"},    {30, 101, kBlack, "below line"},
        {100, 20, kWhite, "rect top-left"}, {129, 59, kWhite, "rect bottom-right"},
        {99, 20, kBlack, "left of rect"},   {130, 20, kBlack, "right of rect"}, {100, 60, kBlack, "below rect"},
        {100, 19, kBlack, "above rect"},    {220, 110, kWhite, "oval centre"}, {238, 110, kWhite, "oval right"},
        {202, 101, kBlack, "outside the oval's corner"},                    {220, 98, kBlack, "above the oval"},
        {305, 305, kWhite, "triangle"},     {335, 335, kBlack, "beyond the triangle's slope"},
    };
    for (const Probe& p : probes) expect_rgb(read_pixel(p.x, p.y), p.want, p.what, 0);
}

// Scale 2 after translate (10, 20) turns the 5 x 5 rect at (1, 1) into 10 x 10 at (12, 22),
// covering columns 12..21 and rows 22..31.
TEST_F(PixelsTest, MatrixMovesPrimitives) {
    kv_graphics_Translate(10, 20);
    kv_graphics_Scale(2, 2);
    kv_graphics_DrawRect(1, 1, 5, 5);
    device->Flush();
    expect_rgb(read_pixel(12, 22), kWhite, "top-left corner of the moved rect", 0);
    expect_rgb(read_pixel(21, 31), kWhite, "bottom-right corner", 0);
    expect_rgb(read_pixel(11, 22), kBlack, "left of it", 0);
    expect_rgb(read_pixel(22, 22), kBlack, "right of it", 0);
}

// Colours are premultiplied: half red over blue gives 127.5 red and 127.5 blue, read back as 127
// and 128 within the tolerance.
TEST_F(PixelsTest, PremultipliedAlphaAndAdditiveBlending) {
    device->Cls(0, 0, 255);
    kv_graphics_SetColor(255, 0, 0);
    kv_graphics_SetAlpha(0.5f);
    kv_graphics_DrawRect(0, 0, 10, 10);
    // Blend 1 adds: two draws of 200 green sum to 400 and clamp at 255, while the blue background
    // stays.
    kv_graphics_SetBlend(1);
    kv_graphics_SetColor(0, 200, 0);
    kv_graphics_SetAlpha(1);
    kv_graphics_DrawRect(20, 0, 10, 10);
    kv_graphics_DrawRect(20, 0, 10, 10);
    kv_graphics_SetBlend(2);  // anything but 1 is alpha blending
    kv_graphics_SetColor(255, 255, 255);
    // A quarter white adds 63.75 to each channel over three quarters of the background: red and
    // green read 63, blue 63.75 + 191.25 = 255.
    kv_graphics_SetAlpha(0.25f);
    kv_graphics_DrawRect(40, 0, 10, 10);
    kv_graphics_SetAlpha(-1);  // a negative alpha draws nothing
    kv_graphics_DrawRect(60, 0, 10, 10);
    device->Flush();
    expect_rgb(read_pixel(5, 5), {127, 0, 128}, "half red over blue");
    expect_rgb(read_pixel(25, 5), {0, 255, 255}, "green added twice, saturated");
    expect_rgb(read_pixel(45, 5), {63, 63, 255}, "quarter white over blue");
    expect_rgb(read_pixel(65, 5), {0, 0, 255}, "negative alpha");
}

// The scissor's origin is the top-left like drawing's, so (10, 20) of 30 x 40 covers columns
// 10..39 and rows 20..59; a scissor over the whole 640 x 480 view switches the GL test off.
TEST_F(PixelsTest, ScissorClipsWithATopLeftOrigin) {
    kv_graphics_SetScissor(10, 20, 30, 40);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    kv_graphics_DrawRect(0, 0, 640, 480);
    device->Flush();
    expect_rgb(read_pixel(10, 20), kWhite, "scissor top-left", 0);
    expect_rgb(read_pixel(39, 59), kWhite, "scissor bottom-right", 0);
    expect_rgb(read_pixel(9, 20), kBlack, "left of the box", 0);
    expect_rgb(read_pixel(10, 19), kBlack, "above the box", 0);
    expect_rgb(read_pixel(40, 59), kBlack, "right of the box", 0);
    expect_rgb(read_pixel(39, 60), kBlack, "below the box", 0);
    kv_graphics_SetScissor(0, 0, 640, 480);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// ReadPixels takes the rectangle, then an offset into the array and a row pitch: with offset 1 and
// pitch 4 the top row lands at indices 1 and 2, the second at 5 and 6, and index 3 lies between
// rows and stays 0.
TEST_F(PixelsTest, ReadPixelsGivesArgbRowsTopFirst) {
    kv_graphics_SetColor(255, 0, 0);
    kv_graphics_DrawRect(0, 0, 2, 1);
    kv_graphics_SetColor(0, 0, 255);
    kv_graphics_DrawRect(0, 1, 2, 1);
    Array<int> pixels(10);
    device->ReadPixels(pixels, 0, 0, 2, 2, 1, 4);
    // Only the low 24 bits are compared, leaving alpha aside; red is 0xFF0000 in ARGB.
    EXPECT_EQ(unsigned(pixels[1]) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(unsigned(pixels[2]) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(unsigned(pixels[5]) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(pixels[3], 0);
}

TEST_F(PixelsTest, RotatedScaledSpriteTurnsAboutItsHandle) {
    // One 20 x 10 frame with its handle at (10, 5); WritePixels2 takes the surface, the pixels,
    // the rectangle, an offset and the row pitch of 20.
    c_Image* image = kv_graphics_CreateImage(20, 10, 1, c_Image::CenterHandle);
    Array<int> argb(200);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) argb[y * 20 + x] = int(x < 10 ? 0xFFFF0000u : 0xFF00FF00u);
    }
    device->WritePixels2(image->m_surface, argb, 0, 0, 20, 10, 0, 20);
    // Scaled 2x to 40 x 20 and turned a quarter counter-clockwise: the red left half now
    // lies below the handle at (100, 100), the green right half above, 10 pixels each side.
    kv_graphics_DrawImage2(image, 100, 100, 90, 2, 2, 0);
    device->Flush();
    // Under the rotation x' = y, y' = -x about the handle, the scaled x range of -20..20 covers
    // rows 80..120 and the y range of -10..10 covers columns 90..110, so (112, 100) and (100, 122)
    // are just outside and (91, 119) just inside the red end.
    expect_rgb(read_pixel(100, 115), kRed, "below the handle");
    expect_rgb(read_pixel(95, 82), kGreen, "above the handle");
    expect_rgb(read_pixel(112, 100), kBlack, "right of the turned sprite");
    expect_rgb(read_pixel(100, 122), kBlack, "below the turned sprite");
    expect_rgb(read_pixel(91, 119), kRed, "bottom-left corner inside");
}

// The first draw makes the texture in the first context; reopening the window gives a new context
// without it.
TEST_F(PixelsTest, TextureIsRemadeFromItsCopyAfterTheWindowIsReopened) {
    gxtkSurface* surface = red_green_surface(8, 4);
    device->DrawSurface(surface, 10, 10);
    device->Flush();
    expect_rgb(read_pixel(11, 11), kRed, "first context, left");
    expect_rgb(read_pixel(16, 11), kGreen, "first context, right");
    end_frame();
    // seq is the number of the context the texture was made in, compared with glfwGraphicsSeq
    // below; one reopen makes it one higher.
    int firstSeq = surface->seq;

    window.Reopen();
    begin_frame();
    expect_rgb(read_pixel(11, 11), kBlack, "new window starts cleared");
    // The draw finds a texture from an older context and makes it again from the surface's own
    // pixels.
    device->DrawSurface(surface, 10, 10);
    device->Flush();
    EXPECT_EQ(surface->seq, firstSeq + 1);
    expect_rgb(read_pixel(11, 11), kRed, "second context, left");
    expect_rgb(read_pixel(16, 11), kGreen, "second context, right");
}

// The stale surface's texture name belongs to the closed context.
TEST_F(PixelsTest, DiscardingAStaleSurfaceLeavesTheNewContextsTexturesAlone) {
    gxtkSurface* stale = red_green_surface(4, 4);
    stale->Bind();
    window.Reopen();
    begin_frame();
    gxtkSurface* fresh = red_green_surface(4, 4);
    fresh->Bind();
    // Names restart in a new context, so the stale name may well be the fresh texture's.
    stale->Discard();
    // Discard frees the stale pixels yet deletes nothing in this context, so the fresh texture
    // still exists and draws.
    EXPECT_EQ(stale->data, nullptr);
    EXPECT_TRUE(glIsTexture(fresh->texture));
    device->DrawSurface(fresh, 0, 0);
    device->Flush();
    expect_rgb(read_pixel(0, 0), kRed, "fresh texture still draws");
}

// In the context that made it, Discard deletes the texture, marks the surface with seq -1 as
// having none, and frees its pixels.
TEST_F(PixelsTest, DiscardDeletesATextureOfTheCurrentContext) {
    gxtkSurface* surface = red_green_surface(4, 4);
    surface->Bind();
    unsigned texture = surface->texture;
    ASSERT_TRUE(glIsTexture(texture));
    surface->Discard();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(surface->seq, -1);
    EXPECT_EQ(surface->data, nullptr);
}

// 100 x 50 goes up to the next powers of two, 128 x 64; the scales turn pixel positions into
// coordinates of the bigger texture, so the image still draws 100 x 50.
TEST_F(PixelsTest, RefusedSizeFallsBackToPowerOfTwoTexture) {
    gxtkSurface* surface = red_green_surface(100, 50);
    glEnable(0x7FFF);  // a pending error counts as the driver refusing the exact size
    surface->Bind();
    EXPECT_FLOAT_EQ(surface->uScale, 1.0f / 128);
    EXPECT_FLOAT_EQ(surface->vScale, 1.0f / 64);
    device->DrawSurface(surface, 0, 0);
    device->Flush();
    // Columns 0..49 red, 50..99 green, nothing past column 99 or row 49.
    expect_rgb(read_pixel(49, 49), kRed, "last red column");
    expect_rgb(read_pixel(50, 0), kGreen, "first green column");
    expect_rgb(read_pixel(100, 0), kBlack, "past the image");
    expect_rgb(read_pixel(0, 50), kBlack, "below the image");
}

// The 2 x 2 block goes to (1, 1) of a 4 x 4 surface with a pitch of 2, so its rows do not lie end
// to end in the surface's rows; drawn at (20, 20), it covers (21, 21) to (22, 22).
TEST_F(PixelsTest, WrittenPixelsReachABoundTextureRowByRow) {
    c_Image* image = kv_graphics_CreateImage(4, 4, 1, 0);
    Array<int> argb(4);
    for (int& p : argb) p = int(0xFF00FF00u);
    device->WritePixels2(image->m_surface, argb, 1, 1, 2, 2, 0, 2);  // narrower than the surface
    kv_graphics_DrawImage(image, 20, 20, 0);
    device->Flush();
    expect_rgb(read_pixel(21, 21), kGreen, "written pixel");
    expect_rgb(read_pixel(22, 22), kGreen, "written pixel");
}

// One white pixel at alpha 128: premultiplied, it draws as 128 over black.
TEST_F(PixelsTest, GreyAlphaImagesDrawPremultiplied) {
    auto* pixels = static_cast<unsigned char*>(std::malloc(2));
    pixels[0] = 255;
    pixels[1] = 128;
    gxtkSurface* surface = new gxtkSurface;
    surface->SetData(pixels, 1, 1, 2);
    device->Cls(0, 0, 0);
    device->DrawSurface2(surface, 3, 3, 0, 0, 1, 1);
    device->Flush();
    expect_rgb(read_pixel(3, 3), {128, 128, 128}, "half-transparent white over black");
}

// Sheets drawn in turn from one shared surface: each frame shows its own pixels, a half-covered
// alpha edge included, and the whole interleaved run is one draw call.
TEST_F(PixelsTest, SheetsSharingASurfaceDrawTheirOwnPixelsInOneCall) {
    // Two 4 x 4 frames from an 8 x 4 red-green surface: frame 0 red, frame 1 green.
    c_Image* halves = (new c_Image)->m_new()->p_Init2(red_green_surface(8, 4), 0, 0, 4, 4, 2, 0, nullptr, 0, 0, 8, 4);
    // A 6 x 6 blue sheet, opaque but for its rightmost column; blue stays 255 there at alpha 128,
    // not premultiplied in the buffer.
    auto* pixels = static_cast<unsigned char*>(std::malloc(6 * 6 * 4));
    for (int i = 0; i < 36; ++i) {
        const bool edge = i % 6 == 5;  // the right column is half transparent
        unsigned char* p = pixels + i * 4;
        p[0] = p[1] = 0;
        p[2] = 255;
        p[3] = edge ? 128 : 255;
    }
    gxtkSurface* blueSurface = new gxtkSurface;
    blueSurface->SetData(pixels, 6, 6, 4);
    c_Image* blue = (new c_Image)->m_new()->p_Init(blueSurface, 1, 0);
    c_Image* const sheets[] = {halves, blue};
    // Once shared, both images draw from one surface.
    ASSERT_TRUE(kv_graphics_ShareSurface(sheets, 2));
    ASSERT_EQ(halves->m_surface, blue->m_surface);

    // Flushing first keeps earlier draws out of the count; the three draws alternate between
    // sheets yet make one call.
    device->Flush();
    const int callsBefore = device->stats.drawCalls;
    kv_graphics_DrawImage(halves, 10, 10, 1);
    kv_graphics_DrawImage(blue, 20, 10, 0);
    kv_graphics_DrawImage(halves, 30, 10, 0);
    device->Flush();
    EXPECT_EQ(device->stats.drawCalls - callsBefore, 1);
    expect_rgb(read_pixel(11, 11), kGreen, "the halves' second frame");
    expect_rgb(read_pixel(20, 10), {0, 0, 255}, "the blue sheet's top-left");
    expect_rgb(read_pixel(20, 15), {0, 0, 255}, "the blue sheet's bottom-left");
    // The edge column at alpha 128 blends to about 128 blue over black; one pixel further, at
    // column 26, nothing of the shared surface beyond the sheet may show.
    expect_rgb(read_pixel(25, 12), {0, 0, 128}, "the blue sheet's half-covered edge", 2);
    expect_rgb(read_pixel(26, 12), kBlack, "nothing of the shared surface beside the blue sheet");
    expect_rgb(read_pixel(33, 13), kRed, "the halves' first frame");
    // Row 15 is past the 4-row frame drawn from row 10, so it stays black even though the shared
    // surface has pixels below that frame.
    expect_rgb(read_pixel(11, 15), kBlack, "nothing below a frame of the halves");
}

}  // namespace

namespace {

// An opaque file of w x h pixels, red on the left half, green on the right.
void write_red_green_png(const std::string& path, int w, int h) {
    // The vector zero-fills, so blue stays 0; column i % w is red when left of w / 2.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        const bool left = i % w < w / 2;
        pixels[i * 4] = left ? 255 : 0;
        pixels[i * 4 + 1] = left ? 0 : 255;
        pixels[i * 4 + 3] = 255;
    }
    write_file(path, png_bytes(w, h, 4, pixels));
}

}  // namespace

// Pixels decoded from files stay beside their texture only until the copies are dropped; a new
// context reads the files again, a shared surface put together from its sheets' files included.
TEST_F(PixelsTest, PixelsFromFilesAreNotKeptAndComeBackFromTheFilesInANewContext) {
    // The same file is loaded once on its own and once more for a surface shared with a smaller
    // file.
    host.dataFolder = make_temp_folder();
    write_red_green_png(host.dataFolder + "/wide.png", 8, 4);
    write_red_green_png(host.dataFolder + "/small.png", 4, 2);
    c_Image* single = kv_graphics_LoadImage(String("wide.png"), 1, 0);
    ASSERT_NE(single, nullptr);
    gxtkSurface* loaded = single->m_surface;
    c_Image* wide = kv_graphics_LoadImage(String("wide.png"), 1, 0);
    c_Image* small = kv_graphics_LoadImage(String("small.png"), 1, 0);
    ASSERT_NE(small, nullptr);
    c_Image* const sheets[] = {wide, small};
    ASSERT_TRUE(kv_graphics_ShareSurface(sheets, 2));
    // Dropping the copies frees the pixels of the surfaces made from files, the shared one
    // included.
    kv_graphics_DropFileCopies();
    EXPECT_EQ(loaded->data, nullptr) << "the texture holds the pixels";
    EXPECT_EQ(wide->m_surface->data, nullptr) << "nor is a copy of the shared sheets kept";
    end_frame();

    // In the new context no texture is left, so each draw must read its files again, the shared
    // surface from both sheets.
    window.Reopen();
    begin_frame();
    device->DrawSurface(loaded, 10, 10);
    kv_graphics_DrawImage(wide, 30, 10, 0);
    kv_graphics_DrawImage(small, 50, 10, 0);
    device->Flush();
    // The wide file at (30, 10) is red in columns 30..33; the small 4 x 2 file at (50, 10) is red
    // in 50 and 51, green in 52 and 53.
    const Probe probes[] = {
        {11, 11, kRed, "the file's left half"},
        {16, 11, kGreen, "the file's right half"},
        {31, 13, kRed, "the shared surface's first sheet, left"},
        {36, 13, kGreen, "the shared surface's first sheet, right"},
        {50, 10, kRed, "the shared surface's second sheet, left"},
        {53, 11, kGreen, "the shared surface's second sheet, right"},
    };
    for (const Probe& probe : probes) expect_rgb(read_pixel(probe.x, probe.y), probe.want, probe.what);
    // The copy read again still counts as a file's, so it is dropped as well.
    kv_graphics_DropFileCopies();
    EXPECT_EQ(loaded->data, nullptr) << "a copy read again goes at the next drop too";
}

// Pixels written into a surface loaded from a file are no longer the file's: the copy stays, the
// file's pixels around the written ones, for the next context to use.
TEST_F(PixelsTest, WritingIntoAFileSurfaceKeepsItsPixelsThroughANewContext) {
    // The copy is dropped first, so the one-pixel write at (0, 0) has to bring the file's pixels
    // back around it.
    host.dataFolder = make_temp_folder();
    write_red_green_png(host.dataFolder + "/wide.png", 8, 4);
    c_Image* image = kv_graphics_LoadImage(String("wide.png"), 1, 0);
    ASSERT_NE(image, nullptr);
    gxtkSurface* surface = image->m_surface;
    const unsigned white = 0xFFFFFFFF;
    kv_graphics_DropFileCopies();
    surface->SetSubData(0, 0, 1, 1, &white, 1);
    // A surface written into is no longer a file's, so a second drop keeps its copy.
    kv_graphics_DropFileCopies();
    ASSERT_NE(surface->data, nullptr);
    end_frame();

    window.Reopen();
    begin_frame();
    // The new context makes the texture from that kept copy: white at the top-left, the file's red
    // and green elsewhere.
    device->DrawSurface(surface, 10, 10);
    device->Flush();
    expect_rgb(read_pixel(10, 10), kWhite, "the written pixel");
    expect_rgb(read_pixel(11, 11), kRed, "the file's left half");
    expect_rgb(read_pixel(16, 11), kGreen, "the file's right half");
}

// A surface made in reserve holds no texture until something draws or writes it.
TEST_F(PixelsTest, ACreatedSurfaceGetsItsTextureAtItsFirstUse) {
    // CreateSurface only records a size; seq -1 means no texture yet.
    gxtkSurface* surface = device->CreateSurface(4, 4);
    EXPECT_EQ(surface->seq, -1);
    // Blue in ARGB; only the first row is written, with a pitch of 4.
    const unsigned blue[4] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
    surface->SetSubData(0, 0, 4, 1, blue, 4);
    device->DrawSurface(surface, 10, 10);
    device->Flush();
    // The first draw made the texture in the current context.
    EXPECT_EQ(surface->seq, glfwGraphicsSeq);
    expect_rgb(read_pixel(12, 10), {0, 0, 255}, "the written row");
}

// A texture made from files that no frame draws for a while is let go, and the next draw reads
// the files again without keeping their copy. Textures drawn every frame, those whose copy a
// loader still keeps and those of pixels the program wrote stay.
TEST_F(PixelsTest, TexturesFromFilesThatNoFrameDrawsAreLetGoUntilTheirNextDraw) {
    // The surfaces differ in what keeps their texture: idle and the shared sheets come from files
    // no later frame draws, the image named drawn is drawn every frame, kept is loaded after the
    // drop, and written holds pixels only the program gave.
    host.dataFolder = make_temp_folder();
    write_red_green_png(host.dataFolder + "/wide.png", 8, 4);
    write_red_green_png(host.dataFolder + "/small.png", 4, 2);
    c_Image* idle = kv_graphics_LoadImage(String("wide.png"), 1, 0);
    c_Image* drawn = kv_graphics_LoadImage(String("wide.png"), 1, 0);
    c_Image* sheetA = kv_graphics_LoadImage(String("wide.png"), 1, 0);
    c_Image* sheetB = kv_graphics_LoadImage(String("small.png"), 1, 0);
    ASSERT_TRUE(idle && drawn && sheetA && sheetB);
    c_Image* const sheets[] = {sheetA, sheetB};
    ASSERT_TRUE(kv_graphics_ShareSurface(sheets, 2));
    // Dropping here leaves idle, drawn and the shared surface with no copy; kept is loaded
    // afterwards, so its copy stays.
    kv_graphics_DropFileCopies();
    c_Image* kept = kv_graphics_LoadImage(String("small.png"), 1, 0);  // a loader's, copy kept
    c_Image* written = kv_graphics_CreateImage(4, 4, 1, 0);
    Array<int> blue(16);
    for (int& p : blue) p = int(0xFF0000FFu);
    device->WritePixels2(written->m_surface, blue, 0, 0, 4, 4, 0, 4);
    // The written image is drawn in this first frame only, so it too goes undrawn through the idle
    // frames.
    kv_graphics_DrawImage(written, 0, 0, 0);
    // The texture names are taken now so glIsTexture can check them after the surfaces let them
    // go.
    const unsigned idleTexture = idle->m_surface->texture, sharedTexture = sheetA->m_surface->texture;
    end_frame();

    // kIdleFrames frames in a row draw only the image named drawn, enough for the others to count
    // as idle.
    for (int frame = 0; frame < gxtkSurface::kIdleFrames; ++frame) {
        begin_frame();
        kv_graphics_DrawImage(drawn, 0, 0, 0);
        end_frame();
    }
    EXPECT_FALSE(glIsTexture(idleTexture));
    EXPECT_EQ(idle->m_surface->seq, -1);
    EXPECT_FALSE(glIsTexture(sharedTexture));
    EXPECT_EQ(sheetA->m_surface->seq, -1) << "a surface shared by sheets from files goes too";
    EXPECT_EQ(drawn->m_surface->seq, glfwGraphicsSeq) << "drawn every frame";
    EXPECT_EQ(kept->m_surface->seq, glfwGraphicsSeq) << "its copy is still a loader's";
    EXPECT_EQ(written->m_surface->seq, glfwGraphicsSeq) << "no file can give its pixels back";

    // Drawing the let-go images makes their textures again from the files, the shared one from
    // both sheets, while the written surface's texture was never let go.
    begin_frame();
    kv_graphics_DrawImage(idle, 10, 10, 0);
    kv_graphics_DrawImage(sheetA, 30, 10, 0);
    kv_graphics_DrawImage(sheetB, 50, 10, 0);
    kv_graphics_DrawImage(written, 70, 10, 0);
    device->Flush();
    const Probe probes[] = {
        {11, 11, kRed, "the let-go file's left half"},
        {16, 11, kGreen, "the let-go file's right half"},
        {31, 13, kRed, "the shared surface's first sheet, left"},
        {36, 13, kGreen, "the shared surface's first sheet, right"},
        {50, 10, kRed, "the shared surface's second sheet, left"},
        {53, 11, kGreen, "the shared surface's second sheet, right"},
        {71, 11, {0, 0, 255}, "the written surface"},
    };
    for (const Probe& probe : probes) expect_rgb(read_pixel(probe.x, probe.y), probe.want, probe.what);
    EXPECT_EQ(idle->m_surface->data, nullptr) << "the copy read for the texture went with it";
    EXPECT_EQ(sheetA->m_surface->data, nullptr);
}
