// KaChar's clipboard function, in a file of its own: the rest of KaChar is plain text work
// that the recognition module uses without the display code behind the clipboard.
#include "kacommon/KaChar.h"
#include "platform/Clipboard.h"
#include "platform/WideUtf8.h"

namespace KaChar {

namespace {

// Other programs on this desktop paste lines ended by LF: CR LF and a lone CR become LF.
std::wstring WithDesktopLineEnds(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\r') {
            out += text[i];
            continue;
        }
        out += L'\n';
        if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    }
    return out;
}

}  // namespace

bool KaCopyToClipboard(platform::WindowHandle /*owner*/, const std::wstring& text) {
    return platform::SetClipboardText(platform::WideToUtf8(WithDesktopLineEnds(text)));
}

}  // namespace KaChar
