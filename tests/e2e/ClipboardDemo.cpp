// The program's clipboard code on its own, for the end-to-end tests:
//   png WIDTH HEIGHT NOISE FILE  copies a picture (NOISE percent of random pixels over
//                                flat bands) as PNG, writes the same PNG to FILE, ends
//   text UTF8                    copies the text, ends
//   read                         prints the clipboard's text; exit status 1 without any
// Like the program, it hands the clipboard over as it ends. With
// CLIPBOARD_DEMO_HELPER_DELAY_MS set, its helper (this demo, restarted) waits that long
// before it starts: a helper slowed down by a loaded machine.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "ui/PngEncode.h"

namespace {

CImage MakePicture(int width, int height, int noisePercent) {
    CImage image;
    image.Create(width, height, 32);
    std::mt19937 random(1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            const bool noise = int(random() % 100) < noisePercent;
            p[0] = noise ? BYTE(random()) : BYTE(y * 7);
            p[1] = noise ? BYTE(random()) : BYTE(x / 5);
            p[2] = noise ? BYTE(random()) : BYTE(200);
            p[3] = 255;
        }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], platform::kClipboardHelperArgument) == 0) {
        // A helper that starts late on purpose, as on a loaded machine: the program waits
        // for it before it ends.
        if (const char* delay = std::getenv("CLIPBOARD_DEMO_HELPER_DELAY_MS"))
            usleep(useconds_t(std::atoi(delay)) * 1000);
        return platform::RunClipboardHelper();
    }
    if (argc < 2 || !platform::InitPlatform()) return 2;
    const std::string mode = argv[1];
    int status = 0;
    if (mode == "png" && argc == 6) {
        std::vector<std::uint8_t> png;
        if (!EncodePng(MakePicture(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])),
                       png))
            return 2;
        std::ofstream(argv[5], std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        status = platform::SetClipboardImagePng(std::move(png)) ? 0 : 1;
    } else if (mode == "text" && argc == 3) {
        status = platform::SetClipboardText(argv[2]) ? 0 : 1;
    } else if (mode == "read") {
        auto text = platform::GetClipboardText();
        if (text) std::fwrite(text->data(), 1, text->size(), stdout);
        status = text ? 0 : 1;
    } else {
        return 2;
    }
    platform::HandOverClipboard();
    platform::ShutdownPlatform();
    return status;
}
