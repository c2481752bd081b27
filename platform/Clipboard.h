// The desktop clipboard (on X11 the CLIPBOARD selection). The program owns it after a Set
// call and serves the data to other programs from the event loop; HandOverClipboard keeps
// the data alive after the program ends, where the backend can
// (BackendCapabilities::clipboardOutlivesProgram).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Offers text (UTF-8) to other programs. False when the clipboard could not be taken.
bool SetClipboardText(const std::string& utf8);
// The clipboard's text as UTF-8, from whichever program owns it (our own included);
// nothing when the clipboard holds no text, its owner does not finish within two seconds
// (the caller's loop waits that long at most) or the text is larger than 16 MiB.
std::optional<std::string> GetClipboardText();

// Offers a picture, given as the bytes of a PNG file, as image/png. False when the
// clipboard could not be taken.
bool SetClipboardImagePng(std::vector<std::uint8_t> png);

// Called as the program ends: when it still owns the clipboard, the data is handed on so
// that it can be pasted after the program has gone, until another program takes the
// clipboard. On X11 a clipboard manager of the desktop is asked to save it (waiting a
// moment while serving it); without one, or when it refuses or does not answer soon, a
// helper process (this program in its serving mode) takes the clipboard over and serves
// it. A backend may use the helper alone (on Wayland it owns the clipboard through
// data-control). Returns once the data is safe or the attempt has failed; nothing where
// the backend cannot keep it.
void HandOverClipboard();

// The first argument that starts this program as the clipboard helper (main checks it
// before anything else). The data comes on standard input, never on the command line.
inline constexpr char kClipboardHelperArgument[] = "--tessel-clipboard-helper";
// The helper's whole life, on the backend the environment chooses (the parent's, as it
// inherits the environment); returns its exit status.
int RunClipboardHelper();

}  // namespace platform
