#include <string>
#include <vector>

#include "app/TesselApp.h"

int main(int argc, char** argv) {
    CTesselApp app;
    return app.InitInstance(std::vector<std::string>(argv, argv + argc));
}
