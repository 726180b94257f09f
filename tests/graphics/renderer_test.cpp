// The renderer's batching and vertex rules without a GPU: what joins a batch and what breaks
// it, where vertices land, how colour is packed and how many vertices an oval gets. The
// device runs with OpenGL switched off; flushes are counted as they would be drawn.
#include <gtest/gtest.h>

#include "graphics/renderer.h"
#include "graphics/surface.h"
#include "test_host.h"

namespace {

class RendererTest : public ::testing::Test {
protected:
    // Every test starts inside a frame with the identity matrix, opaque white and full alpha, so
    // vertex positions equal the coordinates drawn and the packed colour starts with every byte at
    // 255.
    void SetUp() override {
        device = new gxtkGraphics;
        device->gpuEnabled = false;
        device->BeginRender();
        device->SetMatrix(1, 0, 0, 1, 0, 0);
        device->SetColor(255, 255, 255);
        device->SetAlpha(1);
    }

    // The surfaces get a size but no pixels, so their data stays null until a pixel write is
    // accepted, as the pixel test relies on.
    gxtkSurface* make_surface(int w, int h) {
        gxtkSurface* surface = new gxtkSurface;
        surface->SetSize(w, h, 4);
        return surface;
    }

    ImageFolderHost host;
    gxtkGraphics* device = nullptr;
};

// Nothing is drawn until EndRender flushes: two quads give 2 × 4 = 8 vertices and 2 × 6 = 12
// indices in one draw, and lastFrame keeps the ended frame's counts.
TEST_F(RendererTest, TwoRectanglesMakeOneIndexedDrawOfTwelveIndices) {
    device->DrawRect(0, 0, 10, 10);
    device->DrawRect(20, 0, 10, 10);
    EXPECT_EQ(device->stats.drawCalls, 0);
    device->EndRender();
    EXPECT_EQ(device->stats.drawCalls, 1);
    EXPECT_EQ(device->stats.indices, 12);
    EXPECT_EQ(device->stats.vertices, 8);
    EXPECT_EQ(device->lastFrame.drawCalls, 1);
}

// Each step sets a state and draws a rectangle; the column is the batches drawn after it.
struct StateStep {
    const char* what;
    int blend;
    int scissor[4];
    int batchesAfter;
};
// The count goes up only on the step whose blend or box differs from the pending batch's, because
// that change flushes what was drawn before it.
const StateStep kStateSteps[] = {
    {"the frame's own blend and the full screen join the first batch", 0, {0, 0, 640, 480}, 0},
    {"the same again still joins it", 0, {0, 0, 640, 480}, 0},
    {"another blend breaks it", 1, {0, 0, 640, 480}, 1},
    {"that blend again joins the new one", 1, {0, 0, 640, 480}, 1},
    {"another scissor box breaks it", 1, {10, 10, 100, 100}, 2},
    {"the same box joins", 1, {10, 10, 100, 100}, 2},
    {"back to the first blend breaks it", 0, {10, 10, 100, 100}, 3},
};

TEST_F(RendererTest, BlendAndScissorBreakABatchOnlyWhenTheyChange) {
    // Setting the full-screen box before the loop makes the first step's box equal to the current
    // one, so the first rectangle starts a batch without a flush.
    device->SetScissor(0, 0, 640, 480);
    for (const StateStep& step : kStateSteps) {
        device->SetBlend(step.blend);
        device->SetScissor(step.scissor[0], step.scissor[1], step.scissor[2], step.scissor[3]);
        device->DrawRect(0, 0, 10, 10);
        EXPECT_EQ(device->stats.batches, step.batchesAfter) << step.what;
    }
    device->EndRender();
    // Three batches were flushed by state changes and EndRender flushes the fourth, pending one.
    EXPECT_EQ(device->lastFrame.drawCalls, 4);
}

// BeginRender forgets the scissor box, so setting the same box as last frame still counts as a
// change and flushes the rectangle drawn before it.
TEST_F(RendererTest, ANewFrameSetsItsFirstScissorBoxAfresh) {
    device->SetScissor(10, 10, 100, 100);
    device->EndRender();
    device->BeginRender();
    EXPECT_FALSE(device->scissorKnown);
    device->DrawRect(0, 0, 10, 10);
    device->SetScissor(10, 10, 100, 100);
    EXPECT_EQ(device->stats.batches, 1) << "the same box as last frame still reaches OpenGL";
    EXPECT_TRUE(device->scissorKnown);
}

// Quad q uses vertices 4q to 4q+3 as triangles (0,1,2) and (0,2,3); for the last of 256 quads, q =
// 255 gives 1020, 1021, 1022, 1020, 1022, 1023.
TEST_F(RendererTest, QuadIndexTableHoldsTwoTrianglesPerQuad) {
    const uint16_t* table = device->quadIndexTable;
    for (int q : {0, 1, 255}) {
        const uint16_t want[6] = {uint16_t(4 * q), uint16_t(4 * q + 1), uint16_t(4 * q + 2),
                                  uint16_t(4 * q), uint16_t(4 * q + 2), uint16_t(4 * q + 3)};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(table[q * 6 + i], want[i]) << "quad " << q << " entry " << i;
    }
}

// batchCount counts vertices: 256 quads fill exactly 1024 without a flush. The 257th flushes those
// 256 × 6 = 1536 indices and starts a new batch of 4.
TEST_F(RendererTest, TwoHundredFiftySixQuadsFitOneBatchAndTheNextFlushes) {
    for (int i = 0; i < 256; ++i) device->DrawRect(float(i), 0, 1, 1);
    EXPECT_EQ(device->batchCount, 1024);
    EXPECT_EQ(device->stats.batches, 0);
    device->DrawRect(0, 10, 1, 1);
    EXPECT_EQ(device->stats.batches, 1);
    EXPECT_EQ(device->stats.indices, 256 * 6);
    EXPECT_EQ(device->batchCount, 4);
}

// Colour, alpha and the matrix are applied to each vertex as it is written, so four rectangles
// stay one pending batch of 16 vertices with different colours in it.
TEST_F(RendererTest, ColourAlphaAndMatrixChangesNeverFlush) {
    device->DrawRect(0, 0, 1, 1);
    device->SetColor(10, 20, 30);
    device->DrawRect(0, 0, 1, 1);
    device->SetAlpha(0.25f);
    device->DrawRect(0, 0, 1, 1);
    device->SetMatrix(2, 0, 0, 2, 5, 5);
    device->DrawRect(0, 0, 1, 1);
    EXPECT_EQ(device->stats.batches, 0);
    EXPECT_EQ(device->batchCount, 16);
    EXPECT_NE(device->vertexBuffer[0].color, device->vertexBuffer[4].color);
}

TEST_F(RendererTest, TextureKindBlendAndScissorChangesFlush) {
    gxtkSurface* a = make_surface(8, 8);
    gxtkSurface* b = make_surface(8, 8);
    struct Step {
        const char* what;
        bool flushes;
        void (*act)(gxtkGraphics*, gxtkSurface*, gxtkSurface*);
    };
    // A change flushes only while something is pending: the blend step empties the batch, so the
    // next blend change and the quad after it start a new batch without another flush.
    const Step steps[] = {
        {"same texture", false, [](gxtkGraphics* d, gxtkSurface* s, gxtkSurface*) { d->DrawSurface2(s, 0, 0, 0, 0, 4, 4); }},
        {"other texture", true, [](gxtkGraphics* d, gxtkSurface*, gxtkSurface* t) { d->DrawSurface2(t, 0, 0, 0, 0, 4, 4); }},
        {"untextured quad", true, [](gxtkGraphics* d, gxtkSurface*, gxtkSurface*) { d->DrawRect(0, 0, 1, 1); }},
        {"point", true, [](gxtkGraphics* d, gxtkSurface*, gxtkSurface*) { d->DrawPoint(0, 0); }},
        {"line", true, [](gxtkGraphics* d, gxtkSurface*, gxtkSurface*) { d->DrawLine(0, 0, 1, 1); }},
        {"triangle", true, [](gxtkGraphics* d, gxtkSurface*, gxtkSurface*) { d->DrawPoly(Array<float>{0, 0, 1, 0, 1, 1}); }},
        {"blend", true, [](gxtkGraphics* d, gxtkSurface*, gxtkSurface*) { d->SetBlend(1); }},
        {"blend on empty batch", false, [](gxtkGraphics* d, gxtkSurface*, gxtkSurface*) { d->SetBlend(0); }},
        {"quad", false, [](gxtkGraphics* d, gxtkSurface*, gxtkSurface*) { d->DrawRect(0, 0, 1, 1); }},
        {"scissor", true, [](gxtkGraphics* d, gxtkSurface*, gxtkSurface*) { d->SetScissor(1, 1, 5, 5); }},
    };
    // This draw opens the batch with texture a, so the first step joins it.
    device->DrawSurface2(a, 0, 0, 0, 0, 4, 4);
    int want = 0;
    for (const Step& step : steps) {
        step.act(device, a, b);
        if (step.flushes) ++want;
        EXPECT_EQ(device->stats.batches, want) << step.what;
    }
}

// Flush leaves batchKind at 4, so the second rectangle is not taken as a change of kind. Each
// explicit Flush gives one batch and one draw.
TEST_F(RendererTest, FlushKeepsKindAndSurfaceSoTheNextDrawJoinsWithoutAnotherFlush) {
    device->DrawRect(0, 0, 1, 1);
    device->Flush();
    EXPECT_EQ(device->batchKind, 4);
    device->DrawRect(0, 0, 1, 1);
    device->Flush();
    EXPECT_EQ(device->stats.batches, 2);
    EXPECT_EQ(device->stats.drawCalls, 2);
}

// Cls throws the pending vertices away, so EndRender has nothing to draw and batchCount is back to
// 0.
TEST_F(RendererTest, ClsDropsThePendingBatchWithoutDrawing) {
    device->DrawRect(0, 0, 1, 1);
    device->DrawRect(0, 0, 1, 1);
    device->Cls(0, 0, 0);
    device->EndRender();
    EXPECT_EQ(device->stats.drawCalls, 0);
    EXPECT_EQ(device->batchCount, 0);
}

// The half pixel is added after the matrix: (1, 2) scaled by 2 is (2, 4), stored as (2.5, 4.5).
// Each change of kind flushes, so every shape here writes from vertex 0.
TEST_F(RendererTest, PointsAndLinesGetTheHalfPixelRectanglesDoNot) {
    device->DrawPoint(10, 20);
    EXPECT_FLOAT_EQ(device->vertexBuffer[0].x, 10.5f);
    EXPECT_FLOAT_EQ(device->vertexBuffer[0].y, 20.5f);
    device->SetMatrix(2, 0, 0, 2, 0, 0);
    device->DrawLine(1, 2, 3, 4);
    EXPECT_FLOAT_EQ(device->vertexBuffer[0].x, 2.5f);
    EXPECT_FLOAT_EQ(device->vertexBuffer[0].y, 4.5f);
    EXPECT_FLOAT_EQ(device->vertexBuffer[1].x, 6.5f);
    EXPECT_FLOAT_EQ(device->vertexBuffer[1].y, 8.5f);
    device->SetMatrix(1, 0, 0, 1, 0, 0);
    device->DrawRect(10, 20, 30, 40);
    // The corners run from the top-left to the top-right, then the bottom-right and the
    // bottom-left.
    const float want[4][2] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(device->vertexBuffer[i].x, want[i][0]) << "corner " << i;
        EXPECT_FLOAT_EQ(device->vertexBuffer[i].y, want[i][1]) << "corner " << i;
    }
}

// The matrix maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty): corner (10, 0) becomes (0 + 0 + 100,
// −10 + 0 + 100) = (100, 90).
TEST_F(RendererTest, RotatedRectangleIsTransformedCornerByCorner) {
    device->SetMatrix(0, -1, 1, 0, 100, 100);  // 90 degrees, x axis towards the top
    device->DrawRect(0, 0, 10, 5);
    const float want[4][2] = {{100, 100}, {100, 90}, {105, 90}, {105, 100}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(device->vertexBuffer[i].x, want[i][0]) << "corner " << i;
        EXPECT_FLOAT_EQ(device->vertexBuffer[i].y, want[i][1]) << "corner " << i;
    }
}

// On a 64×32 surface, source (16, 8, 16, 8) gives u, v from 16/64 = 0.25 and 8/32 = 0.25 to 32/64
// and 16/32 = 0.5. The second quad joins the first, taking vertices 4 to 7.
TEST_F(RendererTest, SurfaceQuadsCarryTextureCoordinates) {
    gxtkSurface* surface = make_surface(64, 32);
    device->DrawSurface(surface, 1, 2);
    EXPECT_FLOAT_EQ(device->vertexBuffer[2].x, 65);
    EXPECT_FLOAT_EQ(device->vertexBuffer[2].y, 34);
    EXPECT_FLOAT_EQ(device->vertexBuffer[2].u, 1);
    EXPECT_FLOAT_EQ(device->vertexBuffer[2].v, 1);
    device->DrawSurface2(surface, 0, 0, 16, 8, 16, 8);
    EXPECT_FLOAT_EQ(device->vertexBuffer[4].u, 0.25f);
    EXPECT_FLOAT_EQ(device->vertexBuffer[4].v, 0.25f);
    EXPECT_FLOAT_EQ(device->vertexBuffer[6].u, 0.5f);
    EXPECT_FLOAT_EQ(device->vertexBuffer[6].v, 0.5f);
    EXPECT_FLOAT_EQ(device->vertexBuffer[6].x, 16);
    // Each vertex is x, y, u, v, with u and v in pixels. The triangle flushes the quads and writes
    // from vertex 0, and its third vertex adds the offset: (8 + 16)/64 and (8 + 8)/32.
    Array<float> xyuv{0, 0, 0, 0, 8, 0, 8, 0, 8, 8, 8, 8};
    device->DrawPoly2(xyuv, surface, 16, 8);
    EXPECT_EQ(device->batchKind, 3);
    EXPECT_FLOAT_EQ(device->vertexBuffer[2].u, 24.0f / 64);
    EXPECT_FLOAT_EQ(device->vertexBuffer[2].v, 16.0f / 32);
}

// Checking each byte fixes the order in memory as red, green, blue, alpha, with the colour scaled
// by alpha: 255 × 0.5 = 127.5 is stored as 127, and 128 × 0.5 = 64.
TEST_F(RendererTest, ColourIsPackedPremultipliedRedFirst) {
    struct PackCase {
        float r, g, b, a;
        uint32_t want;
    };
    const PackCase cases[] = {
        {255, 128, 0, 0.5f, 0x7F00407Fu},
        {255, 255, 255, 1, 0xFFFFFFFFu},
        {10, 20, 30, 0, 0},
        // Out of range: saturated per byte, so a negative alpha draws nothing at all.
        {255, 255, 255, -1, 0},
        {300, 0, 0, 1, 0xFF0000FFu},
    };
    for (const PackCase& c : cases) {
        device->SetColor(c.r, c.g, c.b);
        device->SetAlpha(c.a);
        EXPECT_EQ(device->packedColor, c.want) << c.r << "," << c.g << "," << c.b << " alpha " << c.a;
    }
    device->SetColor(255, 128, 0);
    device->SetAlpha(0.5f);
    device->DrawRect(0, 0, 1, 1);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&device->vertexBuffer[0].color);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[1], 64);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 127);
}

// The count follows the size on screen after the matrix (20×20 at scale 2 gives 40). Tiny ovals
// get 12 and huge ones at most 1024. Negative sizes count like positive ones, and 23×24 gives 20
// where 24×24 gives 24.
TEST_F(RendererTest, OvalVertexCountFollowsItsOutline) {
    struct OvalCase {
        float w, h, scale;
        int want;
    };
    const OvalCase cases[] = {
        {4, 4, 1, 12}, {30, 20, 1, 24}, {4000, 10, 1, 1024}, {20, 20, 2, 40}, {23, 24, 1, 20}, {24, 24, 1, 24},
        {-30, -20, 1, 24},
    };
    for (const OvalCase& c : cases) {
        device->SetMatrix(c.scale, 0, 0, c.scale, 0, 0);
        device->DrawOval(0, 0, c.w, c.h);
        EXPECT_EQ(device->batchKind, c.want) << c.w << "x" << c.h << " scale " << c.scale;
    }
}

// The centre is (30, 30) with radii 20 and 10: vertex 0 is (50, 30), and vertex 7, a quarter of
// 28, is the top (30, 20), reached as y falls.
TEST_F(RendererTest, OvalStartsAtTheRightmostPointAndRunsCounterClockwise) {
    device->DrawOval(10, 20, 40, 20);
    ASSERT_EQ(device->batchKind, 28);
    EXPECT_NEAR(device->vertexBuffer[0].x, 50, 1e-4);
    EXPECT_NEAR(device->vertexBuffer[0].y, 30, 1e-4);
    EXPECT_NEAR(device->vertexBuffer[7].x, 30, 1e-4);  // a quarter turn: the top
    EXPECT_NEAR(device->vertexBuffer[7].y, 20, 1e-4);
}

// Ovals of the same vertex count share one batch, but each fan is its own draw: 2 draws of 24
// vertices.
TEST_F(RendererTest, OvalsOfOneVertexCountShareABatchOfFans) {
    device->DrawOval(0, 0, 30, 20);
    device->DrawOval(50, 0, 30, 20);
    device->EndRender();
    EXPECT_EQ(device->stats.batches, 1);
    EXPECT_EQ(device->stats.drawCalls, 2);
    EXPECT_EQ(device->stats.vertices, 48);
}

// The kind is values / 2. Zero values draw nothing, and 2050 values would be 1025 vertices, over
// 1024, so nothing is drawn. The kind is reset to 0 each time so that a refusal shows as 0.
TEST_F(RendererTest, PolygonKindIsItsVertexCount) {
    struct PolyCase {
        int values;
        int wantKind;  // 0: nothing drawn
    };
    const PolyCase cases[] = {{0, 0}, {2, 1}, {4, 2}, {6, 3}, {8, 4}, {10, 5}, {2048, 1024}, {2050, 0}};
    for (const PolyCase& c : cases) {
        device->BeginRender();
        device->batchKind = 0;
        Array<float> xy(c.values);
        device->DrawPoly(xy);
        EXPECT_EQ(device->batchKind, c.wantKind) << c.values << " values";
        EXPECT_EQ(device->batchCount, c.wantKind) << c.values << " values";
    }
}

// The arguments after the rectangle are offset and pitch: offset 1 with pitch 4 over 4 rows needs
// 1 + 16 = 17 elements, one more than the array holds.
TEST_F(RendererTest, PixelRectanglesOutsideTheArrayAreRefused) {
    gxtkSurface* surface = make_surface(4, 4);
    Array<int> pixels(16);
    for (int& p : pixels) p = int(0xFF102030u);
    device->WritePixels2(surface, pixels, 0, 0, 4, 4, 1, 4);  // one element short
    EXPECT_EQ(surface->data, nullptr);
    device->WritePixels2(surface, pixels, 0, 0, 4, 4, 0, 4);
    ASSERT_NE(surface->data, nullptr);
    // The first byte stored is 0x10, the int's second-highest byte.
    EXPECT_EQ(surface->data[0], 0x10);
    Array<int> out(4);
    out[0] = 7;
    // Reading 2×3 with pitch 2 needs 6 elements, but out holds 4, so the read is refused and
    // out[0] stays 7.
    device->ReadPixels(out, 0, 0, 2, 3, 0, 2);
    EXPECT_EQ(out[0], 7);
}

}  // namespace
