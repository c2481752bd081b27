// An X client that tells nothing about its controls: one window, no child windows, no
// accessibility, which paints a bordered button with a label, a text field, and a frame
// around a box of its own. Once its first picture is on the screen it writes each box's
// rectangle in root coordinates to the file named by its argument, one
// "name left top right bottom" line each (right and bottom exclusive).
//   tessel_drawn_boxes_demo FILE
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Box {
    const char* name;
    int x, y, width, height;
    unsigned long line, inside;
};

const Box kBoxes[] = {
    {"button", 20, 20, 120, 32, 0x808080, 0xE8E8E8},
    {"field", 20, 72, 200, 28, 0x8A8A8A, 0xFFFFFF},
    {"frame", 240, 20, 140, 130, 0x505050, 0xD6D6D6},
    {"inner", 260, 50, 100, 40, 0x6070A0, 0xFFFFFF},
};
constexpr unsigned long kBackground = 0xD6D6D6;

void Paint(Display* dpy, Window window, GC gc) {
    for (const Box& b : kBoxes) {
        XSetForeground(dpy, gc, b.line);
        XFillRectangle(dpy, window, gc, b.x, b.y, b.width, b.height);
        XSetForeground(dpy, gc, b.inside);
        XFillRectangle(dpy, window, gc, b.x + 1, b.y + 1, b.width - 2, b.height - 2);
    }
    // The button's label: strokes as text has them, under the pointer when it is at the
    // button's middle.
    XSetForeground(dpy, gc, 0x000000);
    for (int x = 50; x < 110; x += 4) XFillRectangle(dpy, window, gc, x, 31, 2, 11);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    Window window =
        XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 160, 120, 400, 170, 0, 0, kBackground);
    XStoreName(dpy, window, "drawn-boxes");
    XSizeHints hints{};
    hints.flags = PPosition | USPosition;
    hints.x = 160;
    hints.y = 120;
    XSetWMNormalHints(dpy, window, &hints);
    XSelectInput(dpy, window, ExposureMask);
    GC gc = XCreateGC(dpy, window, 0, nullptr);
    XMapWindow(dpy, window);
    bool reported = false;
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type != Expose || ev.xexpose.count != 0) continue;
        Paint(dpy, window, gc);
        XSync(dpy, False);
        if (reported) continue;
        reported = true;
        int ox = 0, oy = 0;
        Window child;
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &ox, &oy, &child);
        const std::string part = std::string(argv[1]) + ".part";
        FILE* f = std::fopen(part.c_str(), "w");
        if (!f) return 1;
        for (const Box& b : kBoxes)
            std::fprintf(f, "%s %d %d %d %d\n", b.name, ox + b.x, oy + b.y, ox + b.x + b.width,
                         oy + b.y + b.height);
        std::fclose(f);
        std::rename(part.c_str(), argv[1]);
    }
}
