// CTesselApp: start-up. The program's whole life runs inside InitInstance.
#pragma once

#include <string>
#include <vector>

class CTesselApp {
public:
    // args: the program path and its arguments. Returns when the program ends, with the
    // process's exit status: 0, or 1 when the display cannot be opened.
    int InitInstance(const std::vector<std::string>& args);
};

// The start check: the whole command line (program path and arguments joined by single
// spaces) must contain "userID=", case-sensitively, anywhere.
bool HasLaunchToken(const std::vector<std::string>& args);
