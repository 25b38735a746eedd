// Contact sheets: a grid of the generated images (per-girl sets shown for girl 1) and girls
// composed from the files in the order and with the visibility rules the scenes use.
#include "tools/artgen/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Manifest.h"

namespace artgen {
namespace {

using vp::assets::AssetEntry;
using vp::assets::AssetKind;
using vp::assets::Recipe;

// Pastes images read back from disk onto two sheets, and control enters at writeContactSheets. The
// first sheet is a grid: the manifest is filtered by shownOnSheet and each image is cropped to its
// visible pixels by alphaBounds. The second holds whole scenes, which the compose functions build
// at full size through layer and placePanel then shrinks into a cell. A Look carries the choices
// for one dressed girl into composeGirl. Surfaces read from disk are owned by a Loaded, which
// releases them at the end of its scope.
struct Loaded {
    cairo_surface_t* s = nullptr;
    explicit Loaded(const std::string& path) {
        s = loadWholePng(path);  // trimmed layers as their whole figure
    }
    ~Loaded() {
        if (s) {
            cairo_surface_destroy(s);
        }
    }
    // Copying is deleted because two owners would destroy the same surface twice.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
};

// Finds the smallest box holding pixels with alpha above 10, so faint fringes don't widen it. The
// bounds are inclusive, hence the + 1 when a caller takes a width. They start inverted, and x1
// still being -1 at the end means nothing visible was found; the box is then meaningless and the
// result is false. Pixels are read as 32-bit words with alpha in the top byte.
bool alphaBounds(cairo_surface_t* s, int& x0, int& y0, int& x1, int& y1) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(d + y * stride);
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) > 10) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 >= 0;
}

// Rotates the premultiplied colours about the grey axis, as the hue sprite does.
void rotateHue(cairo_surface_t* s, double value) {
    // A value of 1 is a full turn. At 1/3 the matrix becomes a plain channel swap: red goes to
    // green, green to blue and blue to red. Its rows sum to 1 at any angle, so greys keep their
    // value.
    const double th = value * 2 * M_PI, c = std::cos(th), sn = std::sin(th);
    const double k = 1.0 / 3.0, q = std::sqrt(k);
    double m[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double cross = (i == j) ? 0 : (((j - i + 3) % 3 == 1) ? -q : q);
            m[i][j] = (i == j ? c : 0) + k * (1 - c) + cross * sn;
        }
    }
    // Cairo needs the flush before its pixels are touched directly, and the mark_dirty at the end
    // to notice the changes.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(d + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const double a = p >> 24;
            if (a == 0) {
                continue;
            }
            const double in[3] = {static_cast<double>((p >> 16) & 255),
                                  static_cast<double>((p >> 8) & 255),
                                  static_cast<double>(p & 255)};
            std::uint32_t outc[3];
            for (int i = 0; i < 3; ++i) {
                const double v = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
                // A rotated channel can fall below zero or exceed alpha. Premultiplied colour may
                // not be larger than its alpha, so the ceiling is a and not 255.
                outc[i] = static_cast<std::uint32_t>(std::clamp(v, 0.0, a));
            }
            row[x] = (p & 0xFF000000u) | (outc[0] << 16) | (outc[1] << 8) | outc[2];
        }
    }
    cairo_surface_mark_dirty(s);
}

// Paints one file over what is already there, moved down by dy. A file that yields no surface is
// skipped, so a stack still composes without it. The tint changes just the copy loaded here, not
// the file.
void layer(cairo_t* cr, const std::string& dir, const std::string& name, double dy = 0,
           double hue = 0) {
    Loaded img(dir + "/" + name);
    if (!img.s) {
        return;
    }
    if (hue != 0) {
        rotateHue(img.s, hue);
    }
    cairo_set_source_surface(cr, img.s, 0, dy);
    cairo_paint(cr);
}

using vp::assets::numbered;

// The arrays are indexed directly by category number, which is why they have one slot more than
// the highest category (18 and 10) and slot 0 goes unused. A clothing value of 0 means not worn.
struct Look {
    int girl = 1;
    int backdrop = 1;
    int clothes[19] = {};
    int makeup[11] = {};
    double hue[19] = {};
};

// The stack of a dressed girl (640 x 1136), backdrop included.
void composeGirl(cairo_t* cr, const std::string& dir, const Look& lk) {
    layer(cr, dir, numbered("dressup_use_item_1_%d.png", lk.backdrop));
    layer(cr, dir, numbered("Dressup_char_%d_white_part.png", lk.girl));
    layer(cr, dir, numbered("Dressup_char_%d.png", lk.girl));
    // The order of this list is the paint order, so later entries lie over earlier ones.
    for (int m : {6, 2, 10, 4, 3}) {
        layer(cr, dir, numbered("DV_use_item_%d_%d_%d.png", lk.girl, m, lk.makeup[m]));
    }
    layer(cr, dir, numbered("DV_use_item_1_%d.png", lk.makeup[1]));
    layer(cr, dir, numbered("DV_use_item_%d_7_%d.png", lk.girl, lk.makeup[7]));
    bool hidden[19] = {};
    const int* d = lk.clothes;
    // Category 11 replaces eight others while it is worn. Otherwise 11 itself is hidden, and
    // wearing 2 or 18 hides 14.
    if (d[11] > 0) {
        for (int c : {18, 14, 2, 4, 6, 17, 9, 7}) {
            hidden[c] = true;
        }
    } else {
        hidden[11] = true;
        if (d[2] > 0 || d[18] > 0) {
            hidden[14] = true;
        }
    }
    // Categories 6 and 17 exclude each other, and 6 wins when both are worn.
    if (d[6] > 0) {
        hidden[17] = true;
    } else if (d[17] > 0) {
        hidden[6] = true;
    }
    // Paint order from back to front. Category 1 is absent because the backdrop was laid down
    // first.
    for (int c : {12, 16, 2, 18, 10, 3, 8, 14, 13, 4, 11, 15, 5, 9, 7, 6, 17}) {
        if (hidden[c]) {
            continue;
        }
        const std::string name = c == 9 ? numbered("dressup_use_item_%d_9_%d.png", lk.girl, d[9])
                                        : numbered("dressup_use_item_%d_%d.png", c, d[c]);
        layer(cr, dir, name, c == 6 ? -10 : 0, lk.hue[c]);
    }
}

void composeMakeupFace(cairo_t* cr, const std::string& dir, int girl, int v) {
    cairo_set_source_rgb(cr, 1, 0.9, 0.95);
    cairo_paint(cr);
    layer(cr, dir, "MV_BG.png");
    cairo_save(cr);
    cairo_translate(cr, 15, 10);
    layer(cr, dir, numbered("MV_Cha_%d_White_Eye.png", girl));
    layer(cr, dir, numbered("MV_girl_%d_body.png", girl));
    for (int m : {6, 2, 10, 4, 3, 1, 7, 9, 5, 8}) {
        if (m == 1 || m == 8 || m == 9) {
            layer(cr, dir, numbered("MV_use_item_%d_%d.png", m, v));
        } else {
            // The variant is spread by category so the layers differ, and stays within 1 to 9: v =
            // 4 with m = 6 gives 10 % 9 + 1 = 2.
            layer(cr, dir, numbered("MV_use_item_%d_%d_%d.png", girl, m, (v + m) % 9 + 1));
        }
    }
    // Undoes the (15, 10) shift, so the panel sits at the sheet's own left edge, 200 px above the
    // bottom.
    cairo_restore(cr);
    layer(cr, dir, "MV_tool_panel.png", 1136 - 200);
}

void composeSpa(cairo_t* cr, const std::string& dir, int girl) {
    layer(cr, dir, "spa_bg.png");
    layer(cr, dir, numbered("Spa_Char_%d.png", girl));
    // Brow centres as left x, left y, right x, right y, with y counted from the bottom edge. The
    // row is the girl number, so row 0 just fills the gap. For girl 4 the left brow centre lands
    // at x 215, y 1136 - 723 = 413.
    static const double kBrows[6][4] = {{207, 730, 421, 728}, {207, 730, 421, 728},
                                        {212, 722, 421, 721}, {213, 723, 427, 723},
                                        {215, 723, 427, 723}, {215, 723, 427, 723}};
    for (int side = 0; side < 2; ++side) {
        Loaded b(dir + "/" + numbered(side ? "brow_right_%d.png" : "brow_left_%d.png", girl));
        if (b.s) {
            const double x = kBrows[girl][side * 2], y = 1136 - kBrows[girl][side * 2 + 1];
            cairo_set_source_surface(cr, b.s, x - cairo_image_surface_get_width(b.s) / 2.0,
                                     y - cairo_image_surface_get_height(b.s) / 2.0);
            cairo_paint(cr);
        }
    }
    layer(cr, dir, "mask_1.png");
    // Half the face still under the snapshot, half showing the mask, as while painting.
    cairo_save(cr);
    // Repainting the girl inside this clip covers the mask from x 320 rightwards. The clip has to
    // be lifted before the hair, which spans both halves.
    cairo_rectangle(cr, 320, 0, 320, 1136);
    cairo_clip(cr);
    layer(cr, dir, numbered("Spa_Char_%d.png", girl));
    cairo_restore(cr);
    layer(cr, dir, "spa_hair_1.png");
    layer(cr, dir, "Spa_Panel.png", 1136 - 330);
}

// The translation comes before the scale, so x and y are sheet pixels whatever the scale is.
void placePanel(cairo_t* sheet, cairo_surface_t* panel, double x, double y, double scale) {
    cairo_save(sheet);
    cairo_translate(sheet, x, y);
    cairo_scale(sheet, scale, scale);
    cairo_set_source_surface(sheet, panel, 0, 0);
    cairo_paint(sheet);
    cairo_restore(sheet);
}

bool shownOnSheet(const AssetEntry& e) {
    if (e.kind != AssetKind::Image) {
        return false;
    }
    // The field that is tested depends on the recipe. The test is <= 1 rather than == 1, so
    // entries holding 0 there are kept as well.
    switch (e.recipe) {
        case Recipe::Clothing:
        case Recipe::ClothingThumb:
            return e.c <= 1;
        case Recipe::FullMakeup:
        case Recipe::FaceMakeup:
        case Recipe::MakeupThumb:
            return e.a <= 1;
        default:
            return true;
    }
}

}  // namespace

std::string writeContactSheets(const std::string& dir, const std::string& prefix) {
    // Grid of images.
    std::vector<const AssetEntry*> shown;
    for (const AssetEntry& e : vp::assets::manifest()) {
        if (shownOnSheet(e)) {
            shown.push_back(&e);
        }
    }
    const int tile = 72, gap = 4, cols = 28;
    // Rounds up so a partly filled last row gets its space: 57 images give (57 + 27) / 28 = 3
    // rows.
    const int rows = static_cast<int>((shown.size() + cols - 1) / cols);
    Canvas sheet(cols * (tile + gap) + gap, rows * (tile + gap) + gap);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.96);
    cairo_paint(cr);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const double x = gap + (i % cols) * (tile + gap), y = gap + (i / cols) * (tile + gap);
        cairo_rectangle(cr, x, y, tile, tile);
        cairo_set_source_rgb(cr, 0.82, 0.84, 0.9);
        cairo_fill(cr);
        Loaded img(dir + "/" + shown[i]->name);
        int x0, y0, x1, y1;
        if (!img.s || !alphaBounds(img.s, x0, y0, x1, y1)) {
            // The tile's background is already painted, so an image that is absent or fully
            // transparent leaves an empty tile and the later ones keep their places.
            continue;
        }
        const double bw = x1 - x0 + 1, bh = y1 - y0 + 1;
        // The smaller ratio makes the whole box fit, and small images are enlarged. A box of 144 x
        // 72 gets s = 0.5 and is centred with 18 px above and below.
        const double s = std::min(tile / bw, tile / bh);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, tile, tile);
        // Pixels too faint for alphaBounds can lie outside the box; the clip keeps them out of
        // neighbouring tiles.
        cairo_clip(cr);
        cairo_translate(cr, x + (tile - bw * s) / 2, y + (tile - bh * s) / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, img.s, -x0, -y0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    std::string err = writePng(sheet.surface(), prefix + "contact_sheet.png");
    if (!err.empty()) {
        return err;
    }

    // Composed girls, a hue row and the two close-up scenes.
    Canvas girls(6 * 320, 2 * 568);
    cairo_set_source_rgb(girls.cr(), 1, 1, 1);
    cairo_paint(girls.cr());
    Look looks[6];
    for (int k = 0; k < 6; ++k) {
        Look& lk = looks[k];
        lk.girl = k % 5 + 1;
        lk.backdrop = k + 1;
        for (int c = 2; c <= 18; ++c) {
            lk.clothes[c] = (c * 3 + k * 5) % 6 + 1;
        }
        lk.clothes[11] = k == 4 ? 2 : 0;
        // Category 14 disappears under 2 or 18, so odd looks drop those two to show it and even
        // looks do the reverse.
        if (k % 2) {
            lk.clothes[2] = lk.clothes[18] = 0;
        } else {
            lk.clothes[14] = 0;
        }
        for (int m = 1; m <= 10; ++m) {
            lk.makeup[m] = (k + m) % 9 + 1;
        }
    }
    for (int k = 0; k < 6; ++k) {
        Canvas one(640, 1136);
        composeGirl(one.cr(), dir, looks[k]);
        placePanel(girls.cr(), one.surface(), k * 320, 0, 0.5);
    }
    for (int k = 0; k < 3; ++k) {  // the same outfit at three tints
        // A copy, so the tints don't touch looks[1]. The steps are 0, 1/3 and 2/3 of a turn, and
        // the first is left unrotated by layer.
        Look lk = looks[1];
        for (int c = 2; c <= 18; ++c) {
            lk.hue[c] = k / 3.0;
        }
        Canvas one(640, 1136);
        composeGirl(one.cr(), dir, lk);
        placePanel(girls.cr(), one.surface(), k * 320, 568, 0.5);
    }
    {
        Canvas one(640, 1136);
        composeMakeupFace(one.cr(), dir, 3, 4);
        placePanel(girls.cr(), one.surface(), 3 * 320, 568, 0.5);
    }
    {
        Canvas one(640, 1136);
        composeSpa(one.cr(), dir, 4);
        placePanel(girls.cr(), one.surface(), 4 * 320, 568, 0.5);
    }
    {
        Canvas one(640, 1136);
        layer(one.cr(), dir, "mainscreen_Background_2.png");
        layer(one.cr(), dir, "MS_char_1.png");
        layer(one.cr(), dir, "mainscreen_title_2.png");
        placePanel(girls.cr(), one.surface(), 5 * 320, 568, 0.5);
    }
    return writePng(girls.surface(), prefix + "contact_girls.png");
}

}  // namespace artgen
