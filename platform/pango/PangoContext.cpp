#include "platform/pango/PangoContext.h"

#include <pango/pangocairo.h>

#include "platform/TextRaster.h"

namespace platform::pango {

PangoContext* SharedContext() {
    WaitForTextWarmUp();
    static PangoContext* const context = [] {
        PangoContext* created = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(created, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(created, TRUE);
        pango_context_set_language(created, pango_language_from_string("zh-cn"));
        pango_context_set_base_dir(created, PANGO_DIRECTION_LTR);
        return created;
    }();
    return context;
}

}  // namespace platform::pango

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer reports fontconfig's font patterns, which Pango's font map keeps for the
// process but reaches in ways the leak checker does not follow. Programs that lay out
// text link this file, so the suppression travels with the backend.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
