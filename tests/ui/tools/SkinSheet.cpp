// Draws every skin icon the way the program prepares it, at the display scales 1.0, 1.25,
// 1.5 and 2.0, on a light and on a dark background, into one picture written as a binary
// PPM file (scripts/contact-sheet turns it into a PNG). Rows from the top: the four scales
// on white, then the four scales on dark grey. Columns: the thirteen toolbar buttons in
// toolbar order, the menu icons (close, copy, save, magnifier, framed picture), the white
// close cross, the title-row logo, the logo mark in its colours and as the overlay's white
// silhouette, and the exclamation mark.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "annotation/ImageColour.h"
#include "kacommon/DpiScale.h"
#include "ui/ScaleKeepParity.h"
#include "ui/DrawImage.h"
#include "ui/PngResource.h"
#include "ui/ShrinkImage.h"
#include "ui/SkinImage.h"

namespace {

// The program's size rules at a given scale; the sheet shows several scales in one run.
int ByDpi(int n, double scale) {
    double saved = g_dDpiScale;
    g_dDpiScale = scale;
    int result = ScaleByDpi(n);
    g_dDpiScale = saved;
    return result;
}

// One column: makes the icon for a scale as its window does. Straight icons are drawn the way
// windows draw prepared pictures (ToGdiplusImage, DrawImage); premultiplied ones (the logo
// silhouette, the exclamation mark) with CImage::Draw.
struct Column {
    std::function<void(CImage&, double scale)> make;
    bool premultiplied = false;
};

Column Pair(unsigned smallId, unsigned largeId, int base, int (*rule)(int, double)) {
    return {[=](CImage& icon, double scale) {
        LoadSkinIcon(icon, smallId, largeId, base, rule(base, scale), false);
    }};
}

Column Shrunk(unsigned id, int edge, int (*rule)(int, double), bool premultiplied = false) {
    return {[=](CImage& icon, double scale) {
                CImage large;
                LoadPngResource(large, id, premultiplied);
                ShrinkImage(icon, rule(edge, scale), rule(edge, scale), large, premultiplied);
            },
            premultiplied};
}

// The overlay's logo mark: the 80-pixel logo, or the 256-pixel one for larger edges, shrunk
// and turned into a white silhouette whose most opaque pixels have alpha 153.
Column OverlayLogo() {
    return {[](CImage& icon, double scale) {
                const int edge = ByDpi(32, scale);
                CImage large;
                LoadPngResource(large, edge > 80 ? 888 : 464, false);
                ShrinkImage(icon, edge, edge, large, false);
                SetPeakAlpha(icon, 153);
                Colorize(icon, 0xFFFFFF, true);
            },
            true};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.ppm\n", argv[0]);
        return 2;
    }
    const unsigned toolbar[][2] = {{390, 790}, {388, 788}, {387, 787}, {389, 789}, {393, 793},
                                   {394, 794}, {391, 791}, {395, 795}, {397, 797}, {392, 792},
                                   {385, 785}, {380, 780}, {384, 784}};
    std::vector<Column> columns;
    for (const auto& ids : toolbar) columns.push_back(Pair(ids[0], ids[1], 19, ScaleKeepParity));
    columns.push_back(Pair(223, 637, 16, ScaleKeepParity));
    columns.push_back(Pair(240, 640, 16, ScaleKeepParity));
    columns.push_back(Pair(242, 642, 16, ScaleKeepParity));
    columns.push_back(Shrunk(638, 16, ScaleKeepParity));
    columns.push_back(Shrunk(643, 16, ScaleKeepParity));
    columns.push_back(Pair(309, 709, 21, ScaleKeepParity));
    columns.push_back(Pair(462, 464, 20, ByDpi));
    columns.push_back(Shrunk(464, 32, ByDpi));
    columns.push_back(OverlayLogo());
    columns.push_back(Shrunk(847, 32, ByDpi, true));

    const double scales[] = {1.0, 1.25, 1.5, 2.0};
    const BYTE backgrounds[] = {0xFF, 0x2B};
    // Each row's cells are square, 8 pixels larger than the row's largest icon.
    std::vector<std::vector<CImage>> rows;
    std::vector<int> cells;
    int width = 0, height = 0;
    for (const double scale : scales) {
        auto& icons = rows.emplace_back(columns.size());
        int cell = 0;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            columns[k].make(icons[k], scale);
            cell = std::max({cell, icons[k].GetWidth() + 8, icons[k].GetHeight() + 8});
        }
        cells.push_back(cell);
        width = std::max(width, cell * int(columns.size()));
        height += cell * int(std::size(backgrounds));
    }

    CImage sheet;
    if (!sheet.Create(width, -height, 32, CImage::createAlphaChannel)) return 1;
    int top = 0;
    for (const BYTE grey : backgrounds) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int cell = cells[r];
            for (int y = top; y < top + cell; ++y)
                for (int x = 0; x < width; ++x) {
                    BYTE* p = sheet.GetPixelAddress(x, y);
                    p[0] = p[1] = p[2] = grey;
                    p[3] = 255;
                }
            for (std::size_t k = 0; k < columns.size(); ++k) {
                const CImage& icon = rows[r][k];
                const int x = int(k) * cell + (cell - icon.GetWidth()) / 2;
                const int y = top + (cell - icon.GetHeight()) / 2;
                if (columns[k].premultiplied) {
                    icon.Draw(sheet, x, y);
                } else {
                    const auto picture = ToGdiplusImage(icon);
                    DrawImage(sheet, picture.get(), x, y);
                }
            }
            top += cell;
        }
    }

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    std::vector<BYTE> row(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        const BYTE* p = sheet.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x, p += 4) {
            row[std::size_t(x) * 3 + 0] = p[2];
            row[std::size_t(x) * 3 + 1] = p[1];
            row[std::size_t(x) * 3 + 2] = p[0];
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
