// Stand-in until the X11 clipboard exists: text stays inside this process.
#include "platform/Clipboard.h"

namespace platform {
namespace {
std::optional<std::string> g_text;
}

bool SetClipboardText(const std::string& utf8) {
    g_text = utf8;
    return true;
}

std::optional<std::string> GetClipboardText() { return g_text; }

}  // namespace platform
