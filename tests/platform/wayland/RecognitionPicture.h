// What the offline recognition tests on a headless compositor show and look for: a picture
// of two lines of 26-pixel text from (20, 20), 54 pixels apart, black on white, covering a
// 640 x 480 output, and where the result window shows its status and the lines found.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "tests/platform/wayland/HeadlessSway.h"
#include "tests/platform/wayland/ScreenLooks.h"
#include "tests/recognition/TextPicture.h"

namespace tests::wayland {

inline constexpr int kFirstLineTop = 20, kSecondLineTop = 100, kLineHeight = 26;
inline constexpr RECT kStatusBox{165, 70, 245, 90};  // "Identifying..." in its white box
inline constexpr RECT kFirstLine{20, kFirstLineTop, 390, kFirstLineTop + kLineHeight};
inline constexpr RECT kSecondLine{20, kSecondLineTop, 390, kSecondLineTop + kLineHeight};

// The picture as the tests' client shows it (ShowPicture), written to path.
inline bool WriteRecognitionPicture(const std::string& path) {
    std::vector<DrawnLine> drawn;
    const CImage picture = DrawTextPicture(
        640, 480, 0xFFFFFF, 0x000000,
        {{L"Hello World from Lumora", kLineHeight}, {L"Copy these lines", kLineHeight}}, drawn,
        kFirstLineTop, kSecondLineTop - kFirstLineTop - kLineHeight);
    std::ofstream out(path, std::ios::binary);
    for (int y = 0; y < picture.GetHeight(); ++y)
        out.write(reinterpret_cast<const char*>(picture.GetPixelAddress(0, y)),
                  std::streamsize(picture.GetWidth()) * 4);
    return bool(out);
}

// How many pixels of r are bright (white text, a white box).
inline int CountBright(const Picture& p, const RECT& r) { return CountBright(p, r, 0xC0); }

}  // namespace tests::wayland
