// A backend module of the tests' own: loaded the way the program loads one, it answers
// through the program's platform layer (the test program exports it).
#include "platform/BackendModule.h"

namespace {

class CFakeBackend final : public platform::Backend {
public:
    const char* Name() const override { return "fake"; }
    bool Connect(bool, std::string&) override { return true; }
};

}  // namespace

extern "C" platform::Backend* TesselBackendOpen() {
    static CFakeBackend s_backend;
    return &s_backend;
}
