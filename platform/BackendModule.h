// A display backend built as a module beside the program (tesselshot-<name>.so), loaded
// only when its session is tried, so that the other sessions never load its libraries.
// Private to platform/.
//
// The module shows one symbol, kBackendModuleEntry, of type BackendModuleEntry, that
// returns its backend (not yet connected). It uses the program's own platform layer (the
// program exports its symbols for it) and links nothing of it itself.
#pragma once

#include <string>

#include "platform/Backend.h"

namespace platform {

inline constexpr char kBackendModuleEntry[] = "TesselBackendOpen";
using BackendModuleEntry = Backend* (*)();

// Loads the module of that file name from the program's own folder (never a path from the
// environment or the working directory) and keeps it loaded for the rest of the process.
// Null, with the reason in whyNot, when it is not there or does not load.
Backend* OpenBackendModule(const char* fileName, std::string& whyNot);

}  // namespace platform
