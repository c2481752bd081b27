// The display backends this program has, in the order they are tried. Private to
// platform/.
#pragma once

#include <span>

#include "platform/Backend.h"

namespace platform {

struct BackendEntry {
    const char* name;             // as TESSEL_BACKEND names it
    const char* displayVariable;  // set in the sessions it can serve
    // The backend, not yet connected; null when it cannot be had (a module that does not
    // load), with the reason in whyNot. Called only when the backend is tried.
    Backend* (*open)(std::string& whyNot);
};

std::span<const BackendEntry> Backends();

}  // namespace platform
