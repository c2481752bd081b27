// The save dialog on its own: shows it with the program's title, the default name given and
// the folder given, and prints the chosen path (exit status 1 when cancelled).
#include <cstdio>

#include "platform/EventLoop.h"
#include "platform/WideUtf8.h"
#include "ui/SavePicture.h"

int main(int argc, char** argv) {
    if (argc != 3 || !platform::InitPlatform()) return 2;
    std::wstring path;
    const bool chosen =
        AskPngSavePath(platform::Utf8ToWide(argv[1]), platform::Utf8ToWide(argv[2]), path);
    if (chosen) std::printf("%s\n", platform::WideToUtf8(path).c_str());
    platform::ShutdownPlatform();
    return chosen ? 0 : 1;
}
