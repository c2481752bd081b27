// Owning pointers for the GObject and Cairo objects of this backend. Private to platform/pango.
#pragma once

#include <cairo.h>
#include <glib-object.h>
#include <pango/pango.h>

#include <memory>

namespace platform::pango {

// Taking void* lets one deleter serve every GObject type; unique_ptr does not call it for null.
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
// Takes over a reference the caller already holds and adds none, so a borrowed object needs
// g_object_ref first.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

struct CairoSurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy>;

// A cairo context holds its own reference to its target surface, so the two pointers may be
// released in either order.
struct CairoDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDestroy>;

}  // namespace platform::pango
