// KaChar's clipboard function, in a file of its own: the rest of KaChar is plain text work
// that the recognition module uses without the display code behind the clipboard.
#include "kacommon/KaChar.h"
#include "platform/Clipboard.h"
#include "platform/WideUtf8.h"

namespace KaChar {

bool KaCopyToClipboard(platform::WindowHandle /*owner*/, const std::wstring& text) {
    return platform::SetClipboardText(platform::WideToUtf8(text));
}

}  // namespace KaChar
