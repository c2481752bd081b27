#include <cstring>
#include <string>
#include <vector>

#include "app/InfoOptions.h"
#include "app/TesselApp.h"
#include "platform/Clipboard.h"
#include "platform/StartupTrace.h"
#include "recognition/OcrWorker.h"

int main(int argc, char** argv) {
    platform::TraceStartup("main");
    // The program restarts itself in this mode to keep a copied picture or text on the
    // clipboard after it has ended.
    if (argc == 2 && std::strcmp(argv[1], platform::kClipboardHelperArgument) == 0)
        return platform::RunClipboardHelper();
    const std::vector<std::string> args(argv, argv + argc);
    if (PrintInfoOption(args, stdout)) return 0;
    CTesselApp app;
    const int nStatus = app.InitInstance(args);
    // A recognition stopped when its window closed may still be winding down.
    COcrWorker::WaitForWorkerThreads();
    return nStatus;
}
