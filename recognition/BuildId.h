// The id of this build of the program, made when the build is configured. The program
// and the recognition module it loads both carry it: C++ types cross between the two, so
// the program opens only a module whose id is its own (an upgrade may replace the module
// beside a program that is still running).
#pragma once

extern const char g_szBuildId[];
