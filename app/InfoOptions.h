// The two arguments a user may type in a terminal: --help and --version. They print and
// end before anything else happens, so they need no display and touch no file. Every
// other start goes through the launch check of CTesselApp::InitInstance.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// When args (program path first) is exactly one of those arguments, prints its text to out
// and returns true: the program then ends with status 0. False for any other command line.
bool PrintInfoOption(const std::vector<std::string>& args, std::FILE* out);
