/*
 * Compares the argument list with two fixed options and writes the matching constant text to the
 * stream the caller supplies.
 */
#include "app/InfoOptions.h"

namespace {

constexpr char kUsage[] =
    "Usage: tesselshot userID=ID\n"
    "       tesselshot --help | --version\n"
    "\n"
    "Opens a capture over every monitor: click a window or drag out a region, annotate it,\n"
    "then copy it (Ctrl+C), save it (Ctrl+S), pin it on the desktop or recognise its text.\n"
    "Ctrl+Z undoes the last drawing, Ctrl+Y or Ctrl+Shift+Z redoes it; Escape cancels.\n"
    "\n"
    "The command line must contain \"userID=\" (any text may follow): launchers and key\n"
    "bindings pass it, and without it the program ends at once. A second start asks the\n"
    "running program for a new capture.\n"
    "\n"
    "Settings: $XDG_CONFIG_HOME/tesselshot/ (by default ~/.config/tesselshot/).\n"
    "See tesselshot(1).\n";

}  // namespace

bool PrintInfoOption(const std::vector<std::string>& args, std::FILE* out) {
    // Two entries, the program path and one option, guarantee that args[1] exists below. With
    // "--help userID=1" there are three, so the result is false.
    if (args.size() != 2) return false;
    if (args[1] == "--help") {
        std::fputs(kUsage, out);
        return true;
    }
    if (args[1] == "--version") {
        // TESSEL_VERSION has to be a string literal, because it is joined to its neighbours at
        // compile time.
        std::fputs("tesselshot " TESSEL_VERSION "\n", out);
        return true;
    }
    return false;
}
