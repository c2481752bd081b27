#include "recognition/OcrEngine.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "recognition/BuildId.h"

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

}  // namespace

OcrEngineWork LoadOcrEngineModule(const char* pszPath) {
    // Kept loaded for the rest of the process: the models it loads stay with it.
    void* module = dlopen(pszPath, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "tesselshot: %s\n", dlerror());
        return nullptr;
    }
    // A module without an id is older than ids, so of another build too.
    auto buildId = reinterpret_cast<OcrEngineBuildId>(dlsym(module, g_szOcrEngineBuildId));
    const char* pszModuleBuild = buildId ? buildId() : "none";
    if (std::strcmp(pszModuleBuild, g_szBuildId) != 0) {
        std::fprintf(stderr,
                     "tesselshot: %s is of another build (%s, this program %s); restart the "
                     "program after an upgrade\n",
                     pszPath, pszModuleBuild, g_szBuildId);
        dlclose(module);
        return nullptr;
    }
    auto open = reinterpret_cast<OcrEngineOpen>(dlsym(module, g_szOcrEngineOpen));
    if (!open) {
        std::fprintf(stderr, "tesselshot: %s: no %s\n", pszPath, g_szOcrEngineOpen);
        dlclose(module);
        return nullptr;
    }
    return open(g_pProxySettings);
}

OcrEngineWork OcrEngine() {
    std::lock_guard lock(g_engineMutex);
    if (!g_pEngine) {
        const std::filesystem::path path = ModulePath();
        if (!path.empty()) g_pEngine = LoadOcrEngineModule(path.c_str());
    }
    return g_pEngine;
}

void UseLinkedOcrEngine(OcrEngineWork work) {
    std::lock_guard lock(g_engineMutex);
    g_pEngine = work;
}
