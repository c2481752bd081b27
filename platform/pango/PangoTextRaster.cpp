// platform/TextRaster.h on Pango and Cairo: layouts from CDrawTextLayout, coverage
// rendered into a Cairo A8 surface that wraps the mask's own memory.
#include <pango/pangocairo.h>

#include <new>

#include "platform/TextRaster.h"
#include "platform/pango/DrawTextLayout.h"

namespace platform {

// Returns true with a zeroed or drawn mask, and false with an empty one, since each failure path
// leaves or puts back the default TextMask. With DT_CALCRECT the mask gets its size and zero
// coverage, and nothing is drawn.
bool RenderTextMask(const std::wstring& text, const LogFont& font, int width, int height,
                    UINT format, TextMask& mask) {
    mask = TextMask{};
    // Cairo's image surfaces are at most 32767 pixels along each side.
    constexpr int kMaxSide = 32767;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    // Cairo pads each A8 row to a multiple of four bytes, so a width of 5 gives a pitch of 8;
    // readers must step by pitch, not by width.
    const int pitch = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    if (pitch <= 0) return false;
    try {
        mask.coverage.assign(std::size_t(pitch) * std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    mask.width = width;
    mask.height = height;
    mask.pitch = pitch;
    if (format & DT_CALCRECT) return true;

    const pango::CDrawTextLayout layout(text, font, width, height, format);
    pango::CairoSurfacePtr surface(cairo_image_surface_create_for_data(
        mask.coverage.data(), CAIRO_FORMAT_A8, width, height, pitch));
    pango::CairoPtr cr(cairo_create(surface.get()));
    if (layout.IsNull() || cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        // Context and surface go before the mask is reset, because the surface points into the
        // coverage memory.
        cr.reset();
        surface.reset();
        mask = TextMask{};
        return false;
    }
    cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
    for (const pango::PlacedLine& line : layout.Lines()) {
        cairo_move_to(cr.get(), line.originX, line.baselineY);
        pango_cairo_show_layout_line(cr.get(), line.line);
    }
    cr.reset();
    // Finishes pending drawing into the coverage bytes before the caller reads them.
    cairo_surface_flush(surface.get());
    return true;
}

SIZE MeasureTextBlock(const std::wstring& text, const LogFont& font, int width, UINT format) {
    // Height 0 is enough, as DT_CALCRECT is always added and only the block's size is used.
    const pango::CDrawTextLayout layout(text, font, width, 0, format | DT_CALCRECT);
    return layout.IsNull() ? SIZE{} : layout.BlockSize();
}

SIZE MeasureTextExtent(const std::wstring& text, const LogFont& font) {
    return MeasureTextBlock(text, font, 0, DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace platform
