// Cursors by the names of the freedesktop cursor theme, with the core cursor font's
// shapes when no theme has them.
#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>

#include <map>

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Cursor.h"

namespace platform::x11 {

// Looks in a static map first; on a miss it tries the theme, then the core font, and stores
// whichever handle results. Callers share that handle, so none may free it: the map would go on
// returning the dead cursor.
Cursor CursorFor(CursorId id) {
    static std::map<CursorId, Cursor> s_cursors;
    auto it = s_cursors.find(id);
    if (it != s_cursors.end()) return it->second;

    struct Shape {
        const char* themeName;
        unsigned fontShape;
    };
    static const std::map<CursorId, Shape> kShapes = {
        {CursorId::Arrow, {"default", XC_left_ptr}},
        {CursorId::Cross, {"crosshair", XC_crosshair}},
        {CursorId::SizeNWSE, {"nwse-resize", XC_bottom_right_corner}},
        {CursorId::SizeNESW, {"nesw-resize", XC_bottom_left_corner}},
        {CursorId::SizeWE, {"ew-resize", XC_sb_h_double_arrow}},
        {CursorId::SizeNS, {"ns-resize", XC_sb_v_double_arrow}},
        {CursorId::SizeAll, {"move", XC_fleur}},
        {CursorId::IBeam, {"text", XC_xterm}},
    };
    // at() throws std::out_of_range for an id without a row, so a new CursorId needs its entry in
    // kShapes before anyone asks for it.
    const Shape& shape = kShapes.at(id);
    Cursor cursor = XcursorLibraryLoadCursor(Dpy(), shape.themeName);
    // Zero means the theme gave no cursor.
    if (!cursor) cursor = XCreateFontCursor(Dpy(), shape.fontShape);
    s_cursors[id] = cursor;
    return cursor;
}

}  // namespace platform::x11
