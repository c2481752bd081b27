#include <string>
#include <vector>

#include "app/TesselApp.h"

int main(int argc, char** argv) {
    CTesselApp app;
    app.InitInstance(std::vector<std::string>(argv, argv + argc));
    return 0;
}
