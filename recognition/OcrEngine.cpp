#include "recognition/OcrEngine.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

std::mutex g_engineMutex;
OcrEngineWork g_pEngine = nullptr;

// The module beside the running program (as built), else in the library folder it was
// installed to, found from the program's own place: never a path from the environment or
// the working directory, so nothing outside can choose what gets loaded.
std::filesystem::path ModulePath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path beside = program.parent_path() / g_szOcrEngineModule;
    if (std::filesystem::exists(beside, error)) return beside;
    return (program.parent_path() / TESSEL_MODULE_DIR_FROM_PROGRAM / g_szOcrEngineModule)
        .lexically_normal();
}

OcrEngineWork LoadModule() {
    const std::filesystem::path path = ModulePath();
    if (path.empty()) return nullptr;
    // Kept loaded for the rest of the process: the models it loads stay with it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "tesselshot: %s\n", dlerror());
        return nullptr;
    }
    auto open = reinterpret_cast<OcrEngineOpen>(dlsym(module, g_szOcrEngineOpen));
    if (!open) {
        std::fprintf(stderr, "tesselshot: %s: no %s\n", path.c_str(), g_szOcrEngineOpen);
        dlclose(module);
        return nullptr;
    }
    return open(g_pProxySettings);
}

}  // namespace

OcrEngineWork OcrEngine() {
    std::lock_guard lock(g_engineMutex);
    if (!g_pEngine) g_pEngine = LoadModule();
    return g_pEngine;
}

void UseLinkedOcrEngine(OcrEngineWork work) {
    std::lock_guard lock(g_engineMutex);
    g_pEngine = work;
}
