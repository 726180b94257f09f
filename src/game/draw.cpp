// The retained draw list: helpers that append fixed-size records with the drawing state of the
// moment, the bitmap-font text renderer with its prompt escapes, and the replay that maps the
// virtual screen to device pixels once per rendered frame.
#include <cmath>

#include "game/app.h"
#include "game/globals.h"
#include "graphics/drawing.h"

namespace {

// The escape and the letter after it are consumed as a pair and take one glyph slot: measuring
// gives the pair a flat adjust of 2, while drawing uses the matching prompt's adjust.
constexpr Char kPromptEscape = 0x00AC;  // "¬": the next letter names a controller button

struct Colour {
    float r, g, b;
};
// Ink takes entry `colour` for 1 to 9 and entry 0, grey, for any other number; each component is
// scaled by brightness times 255 and clamped, so colour 2 at brightness 1 gives 255, 127.5, 25.5.
const Colour kPalette[] = {
    {0.3f, 0.3f, 0.3f}, {1.0f, 0.1f, 0.1f}, {1.0f, 0.5f, 0.1f}, {1.0f, 1.0f, 0.1f}, {0.1f, 1.0f, 0.1f},
    {0.1f, 1.0f, 1.0f}, {0.1f, 0.1f, 1.0f}, {0.5f, 0.1f, 1.0f}, {1.0f, 0.1f, 0.5f}, {1.0f, 1.0f, 1.0f},
};

// Controller prompts: the glyph shown for the letter after the escape, the glyph shown in the
// blink phase (0: never blinks), and the letter's starting spacing adjustment.
struct Prompt {
    Char letter;
    int glyph, blink, adjust;
};
// A letter with no row here draws its own character code as the glyph, starts at adjust 4 and
// never blinks.
const Prompt kPrompts[] = {
    {'J', 96, 109, 4},  {'K', 97, 109, 4},  {'L', 98, 109, 4},  {'I', 99, 109, 4}, {'U', 100, 110, 6},
    {'O', 101, 110, 6}, {'Q', 102, 0, 4},   {'E', 103, 0, 4},   {'F', 104, 0, 4},  {'W', 105, 104, 4},
    {'S', 106, 104, 4}, {'A', 107, 104, 4}, {'D', 108, 104, 4},
};

// Spacing correction by glyph code (character - 32): narrow letters pull in, wide ones push out.
int letter_adjust(int glyph, int start) {
    // The checks run in order and a later match overwrites an earlier one; any other glyph keeps
    // `start`. For example 'i' is code 105, glyph 73, and gives -3, while 'W' gives 1.
    int adjust = start;
    auto is = [glyph](const char* letters) {
        for (const char* c = letters; *c; ++c) {
            if (glyph == *c - 32) return true;
        }
        return false;
    };
    if (is("wm")) adjust = 2;
    if (is("WM")) adjust = 1;
    if (is("ifl")) adjust = -3;
    if (is("jskrztn")) adjust = -1;
    return adjust;
}

float clamp_component(float value) { return std::fmin(255.0f, std::fmax(0.0f, value)); }

}  // namespace

// Restores the state every record copies: scale 1, no rotation, white ink, full alpha and blend 1.
// The draw group and the list itself are left alone.
int c_MyApp::p_ResetDraw() {
    m_sizeX = m_sizeY = 1;
    m_rot = 0;
    m_inkR = m_inkG = m_inkB = 255;
    m_alpha = 1;
    m_blend = 1;
    return 0;
}

// Starts a frame's list by zeroing the record count, so it must come before that frame's drawing;
// a red at or below kNoValue keeps the previous clear colour.
int c_MyApp::p_CLS2D(float r, float g, float b, float a) {
    m_viewW = kv_Tol_jscrw;
    m_viewH = kv_Tol_jscrh;
    m_viewX = m_viewY = 0;
    if (r > kNoValue) {
        m_clearR = r;
        m_clearG = g;
        m_clearB = b;
        m_clearA = a;
    }
    p_ResetDraw();
    m_drawGroup = kGroupBackdrop;
    m_drawCount = 0;
    return 0;
}

int c_MyApp::p_SetCol(float r, float g, float b, float a) {
    m_inkR = r;
    m_inkG = g;
    m_inkB = b;
    // An alpha of kNoValue or less keeps the current alpha, so changing the colour alone does not
    // reset fading.
    if (a > kNoValue) m_alpha = a;
    return 0;
}

int c_MyApp::p_Ink(int colour, float brightness) {
    const Colour& c = kPalette[colour >= 1 && colour <= 9 ? colour : 0];
    m_inkR = clamp_component(c.r * brightness * 255);
    m_inkG = clamp_component(c.g * brightness * 255);
    m_inkB = clamp_component(c.b * brightness * 255);
    return 0;
}

int c_MyApp::p_Alpha(float a) {
    m_alpha = a;
    return 0;
}

int c_MyApp::p_SetSize(float sx, float sy) {
    m_sizeX = sx;
    // A second size at or below kNoValue copies the first, giving uniform scaling.
    m_sizeY = sy > kNoValue ? sy : sx;
    return 0;
}

int c_MyApp::p_SetRot(float angle) {
    // The angle is stored negated; the text drawing negates it back to get the caller's angle.
    m_rot = -angle;
    return 0;
}

namespace {
// Writes one record with the drawing state of the moment; false when the list is full.
bool append(c_MyApp& app, float kind, float x, float y, float a, float b, float frame) {
    // Once m_drawCount passes kDrawListLastStart the record is dropped. The draw helpers below
    // ignore the false, so an overflowing frame loses its later drawing silently.
    if (app.m_drawCount > kDrawListLastStart) return false;
    float* record = &app.m_drawList[app.m_drawCount];
    record[kDrawKind] = kind;
    record[kDrawX] = x;
    record[kDrawY] = y;
    record[kDrawRot] = app.m_rot;
    record[kDrawSizeX] = a;
    record[kDrawSizeY] = b;
    record[kDrawFrame] = frame;
    record[kDrawAlpha] = app.m_alpha;
    record[kDrawInkR] = app.m_inkR;
    record[kDrawInkG] = app.m_inkG;
    record[kDrawInkB] = app.m_inkB;
    record[kDrawBlend] = static_cast<float>(app.m_blend);
    record[kDrawGroup] = static_cast<float>(app.m_drawGroup);
    // m_drawCount counts floats, not records, so it advances by a whole record's size.
    app.m_drawCount += kDrawRecordSize;
    return true;
}
}  // namespace

int c_MyApp::p_DrawImg(int slot, float x, float y, float frame) {
    // The image slot becomes the record's kind. The replay draws any kind above -1 that is not a
    // rect, oval or line as that slot's image, taking the current scale from the size fields.
    append(*this, static_cast<float>(slot), x, y, m_sizeX, m_sizeY, frame);
    return 0;
}

int c_MyApp::p_Rect(float x, float y, float w, float h) {
    append(*this, kDrawRect, x, y, w, h, 0);
    return 0;
}

int c_MyApp::p_Oval(float x, float y, float rx, float ry) {
    append(*this, kDrawOval, x, y, rx, ry, 0);
    return 0;
}

int c_MyApp::p_Line(float x1, float y1, float x2, float y2) {
    // The second end point goes in the size fields, and the replay maps it with the same scale and
    // overscan offset as the first.
    append(*this, kDrawLine, x1, y1, x2, y2, 0);
    return 0;
}

int c_MyApp::p_Text(float x, float y, const String& text, float xAlign, float yAlign, int fontOffset) {
    return DrawTextUnits(x, y, text.Data(), text.Length(), xAlign, yAlign, fontOffset);
}

int c_MyApp::p_Text(float x, float y, const FixedText& text, float xAlign, float yAlign, int fontOffset) {
    return DrawTextUnits(x, y, text.units, text.length, xAlign, yAlign, fontOffset);
}

// The text is laid out behind one leading space, read in place so drawing allocates nothing.
// Alignment truncates the sum at every character, as the game always has; a box's width wants
// the glyphs' true extent.
float c_MyApp::MeasureText(const Char* units, int length, bool truncate) const {
    // Image info holds three ints per image; the font's first is the per-glyph advance, and the
    // drawing below reads its second as the line height.
    const float advance = static_cast<float>(m_imageInfo[3 * m_font]);
    // Index 0 reads as the leading space and index i as units[i - 1].
    auto line = [units](int i) { return i == 0 ? Char(' ') : units[i - 1]; };
    float width = 0;
    for (int i = 0; i < length; ++i) {
        int adjust;
        // The escape's letter is skipped so that the pair counts as one glyph.
        if (line(i) == kPromptEscape) {
            ++i;
            adjust = 2;
        } else {
            adjust = letter_adjust(line(i) - 32, 0);
        }
        width += (advance + adjust) * m_sizeX;
        // With truncation, advance 8 and size 1.5, an 'i' adds (8 - 3) * 1.5 = 7.5, which is cut
        // to 7; a following plain letter then brings the width to 19.
        if (truncate) width = std::trunc(width);
    }
    return width;
}

float c_MyApp::TextWidth(const String& text) const { return MeasureText(text.Data(), text.Length(), false); }

float c_MyApp::TextWidth(const FixedText& text) const { return MeasureText(text.units, text.length, false); }

int c_MyApp::DrawTextUnits(float x, float y, const Char* units, int length, float xAlign, float yAlign,
                           int fontOffset) {
    const float advance = static_cast<float>(m_imageInfo[3 * m_font]);
    const float lineHeight = static_cast<float>(m_imageInfo[3 * m_font + 1]);
    const float sx = m_sizeX, sy = m_sizeY;
    // Undoes the negation that SetRot stores, giving the angle the caller asked for.
    const float phi = -m_rot;
    // One more than length, so the loop covers the leading space and every unit.
    const int n = length + 1;
    auto line = [units](int i) { return i == 0 ? Char(' ') : units[i - 1]; };
    const int width = static_cast<int>(MeasureText(units, length, true));

    // Moves the start back along the baseline by width * xAlign / 2. At rotation 0 with width 100,
    // xAlign 0 starts at x, 1 starts at x - 50 so the text is centred, and 2 ends at x.
    float x0 = x + std::sin((phi - 90) * kDegrees) * width * xAlign * 0.5f;
    float y0 = y - std::cos((phi - 90) * kDegrees) * width * xAlign * 0.5f;
    // t is -0.5, 0 or 0.5 for yAlign 0, 1 or 2. At rotation 0, yAlign 0 moves the origin half a
    // line height down and 2 moves it half a line up.
    float t = (yAlign - 1) * 0.5f;
    const float originX = x0 + std::sin(phi * kDegrees) * lineHeight * sy * t;
    const float originY = y0 - std::cos(phi * kDegrees) * lineHeight * sy * t;
    float px = originX, py = originY;
    int lines = 0;
    // True for 200 of every 500 milliseconds, and only in input mode 1.
    const bool blinkPhase = kv_app_Millisecs() % 500 < 200 && m_inputMode == 1;

    for (int i = 0; i < n; ++i) {
        int glyph = line(i) - 32;
        int adjust = 0;
        if (line(i) == kPromptEscape) {
            // An escape at the very end draws nothing more and ends the text.
            if (++i >= n) break;
            Char letter = line(i);
            int normal = letter, blink = 0;
            adjust = 4;
            for (const Prompt& prompt : kPrompts) {
                if (prompt.letter == letter) normal = prompt.glyph, blink = prompt.blink, adjust = prompt.adjust;
            }
            // Keyboard players see the key caps, 16 frames after the pad buttons.
            glyph = blinkPhase && blink ? blink : normal + (m_inputMode == 0 ? 16 : 0);
            adjust = letter_adjust(glyph, adjust);
        } else if (line(i) == '\\' && i + 1 < n && line(i + 1) == 'n') {
            adjust = letter_adjust(glyph, 0);
            ++i;
            ++lines;
            float down = lines * (lineHeight + adjust) * sy;
            float across = (advance + adjust) * sx;
            px = originX + std::sin((180 + phi) * kDegrees) * down + std::sin((90 + phi) * kDegrees) * across;
            py = originY - std::cos((180 + phi) * kDegrees) * down;
            continue;
        } else {
            adjust = letter_adjust(glyph, 0);
        }
        if (glyph == -32) continue;  // character 0 neither draws nor moves
        // Glyph 0 (the space) and codes beyond 127 draw nothing but still advance the pen; the
        // glyph number is the frame drawn from the font image.
        if (glyph >= 1 && glyph <= 127) p_DrawImg(m_font + fontOffset, px, py, static_cast<float>(glyph));
        float step = (advance + adjust) * sx;
        // At rotation 0, sin 90 is 1 and cos 90 is 0, so the pen moves only to the right.
        px += std::sin((90 + phi) * kDegrees) * step;
        py -= std::cos((90 + phi) * kDegrees) * step;
    }
    return 0;
}

String c_MyApp::p_rstr(int value, int digits, const String& pad) {
    // Pads with the first character of `pad`, or with a space when `pad` is empty: 7 with 3 digits
    // and "0" gives "007", and 1234 with 3 digits gives "234".
    return FixedText().AppendNumber(value, digits, pad.Length() > 0 ? static_cast<Char>(pad[0]) : Char(' ')).ToString();
}

void c_MyApp::ReplayDrawList() {
    const float fx = m_fitX, fy = m_fitY;
    // The overscan inset applies on x and is scaled by the device's height over width for y; the
    // fmax keeps a zero width from dividing by zero.
    const float ox = kv_Tol_overscan;
    const float oy = ox * kv_app_DeviceHeight() / std::fmax(1.0f, static_cast<float>(kv_app_DeviceWidth()));
    for (int k = 0; k + 14 < m_drawCount; k += kDrawRecordSize) {
        const float* r = &m_drawList[k];
        kv_graphics_SetAlpha(r[kDrawAlpha]);
        kv_graphics_SetColor(r[kDrawInkR], r[kDrawInkG], r[kDrawInkB]);
        // Only a recorded blend of 3 passes 1 to the graphics blend; every other value, including
        // the default 1, passes 0.
        kv_graphics_SetBlend(r[kDrawBlend] == 3 ? 1 : 0);
        float kind = r[kDrawKind];
        // Virtual-screen positions are scaled by the fit factors and shifted by the overscan
        // inset; ReadPointer inverts this mapping.
        float x = fx * r[kDrawX] + ox, y = fy * r[kDrawY] + oy;
        if (kind == kDrawRect) {
            kv_graphics_DrawRect(x, y, fx * r[kDrawSizeX], fy * r[kDrawSizeY]);
        } else if (kind == kDrawOval) {
            kv_graphics_DrawEllipse(x, y, fx * r[kDrawSizeX], fy * r[kDrawSizeY]);
        } else if (kind == kDrawLine) {
            kv_graphics_DrawLine(x, y, fx * r[kDrawSizeX] + ox, fy * r[kDrawSizeY] + oy);
        } else if (kind > -1) {
            c_Image* image = m_images[static_cast<int>(kind)];
            // An empty image slot is skipped. Rotation passes through unscaled, and the image's
            // scale is multiplied by the fit factors and m_hdScale.
            if (image) {
                kv_graphics_DrawImage2(image, x, y, r[kDrawRot], r[kDrawSizeX] * fx * m_hdScale,
                                       r[kDrawSizeY] * fy * m_hdScale, static_cast<int>(r[kDrawFrame]));
            }
        }
    }
}
