#include "platform/Backend.h"

#include <cstdlib>
#include <vector>

#include "platform/BackendChoice.h"
#include "platform/BackendList.h"

namespace platform {
namespace {

Backend& NoBackend() {
    static Backend s_none;
    return s_none;
}

Backend* g_pBackend = nullptr;

}  // namespace

Backend& CurrentBackend() { return g_pBackend ? *g_pBackend : NoBackend(); }

bool ConnectBackend(bool openInputMethod, std::string& whyNot) {
    if (g_pBackend) return true;
    std::vector<BackendCandidate> candidates;
    Backend* connected = nullptr;
    for (const BackendEntry& entry : Backends())
        candidates.push_back({entry.name, entry.displayVariable, [&](std::string& why) {
                                  Backend* backend = entry.open(why);
                                  if (!backend || !backend->Connect(openInputMethod, why))
                                      return false;
                                  connected = backend;
                                  return true;
                              }});
    const BackendChoice choice = ChooseBackend(candidates, &std::getenv);
    if (!choice.chosen) {
        whyNot = choice.error;
        return false;
    }
    g_pBackend = connected;
    return true;
}

void DisconnectBackend() {
    if (!g_pBackend) return;
    g_pBackend->Disconnect();
    g_pBackend = nullptr;
}

}  // namespace platform
