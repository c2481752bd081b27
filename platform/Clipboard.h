// The desktop clipboard (the CLIPBOARD selection). The program owns it after a Set call
// and serves the data to other programs from the event loop; HandOverClipboard keeps the
// data alive after the program ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Offers text (UTF-8) to other programs. False when the clipboard could not be taken.
bool SetClipboardText(const std::string& utf8);
// The clipboard's text as UTF-8, from whichever program owns it (our own included);
// nothing when the clipboard holds no text or its owner does not answer in time.
std::optional<std::string> GetClipboardText();

}  // namespace platform
