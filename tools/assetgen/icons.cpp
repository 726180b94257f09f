// Each size is drawn from the shapes, not scaled from the largest bitmap, so the small icons
// stay crisp. The soldier is drawn larger than its play cell (its cell has room for the flag
// and the walk) so it fills the tile at 16 pixels too.
#include "icons.h"

#include <cairo.h>

#include "canvas.h"
#include "sprites.h"

namespace assetgen {
namespace {

constexpr double kTile = 36;         // the icon's design units: one soldier cell
constexpr int kSoldierWithFlag = 4;  // the "plr" frame walking with a flag

void paint_icon(cairo_t* cr) {
  rounded_rect(cr, 1, 1, kTile - 2, kTile - 2, 7);
  radial(cr, kTile * 0.4, kTile * 0.35, kTile * 0.8, hex(0x2a9a2a), hex(0x0a4a0a));
  cairo_fill_preserve(cr);
  set(cr, palette::kInk);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The soldier stays inside the tile, so the corners stay clear at every size.
  cairo_save(cr);
  rounded_rect(cr, 2, 2, kTile - 4, kTile - 4, 6);
  cairo_clip(cr);
  cairo_translate(cr, kTile / 2, kTile / 2);
  cairo_scale(cr, 1.1, 1.1);
  cairo_translate(cr, -kTile / 2, -kTile / 2);
  paint_plr(cr, kSoldierWithFlag);
  cairo_restore(cr);
}

}  // namespace

void write_icons(const std::string& folder) {
  for (int size : kIconSizes) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / kTile, size / kTile);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    paint_icon(cr);
    cairo_destroy(cr);
    write_png(surface, folder + "/" + icon_file(size));
    cairo_surface_destroy(surface);
  }
}

}  // namespace assetgen
