#include <string>
#include <vector>

#include "app/TesselApp.h"
#include "platform/MemoryTuning.h"

int main(int argc, char** argv) {
    platform::KeepPictureMemoryInHeap();
    CTesselApp app;
    return app.InitInstance(std::vector<std::string>(argv, argv + argc));
}
