/*
 * Loads a display backend from a shared object in the running program's own folder, which it finds
 * through /proc/self/exe, and asks the object's entry function for the backend.
 */
#include "platform/BackendModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace platform {

Backend* OpenBackendModule(const char* fileName, std::string& whyNot) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        whyNot = std::string("cannot find the program's folder for ") + fileName;
        return nullptr;
    }
    const std::filesystem::path path = program.parent_path() / fileName;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        whyNot = dlerror();
        return nullptr;
    }
    auto open = reinterpret_cast<BackendModuleEntry>(dlsym(module, kBackendModuleEntry));
    Backend* backend = open ? open() : nullptr;
    // Only failure closes the module: a returned backend's code lives inside it, so it must stay
    // loaded.
    if (!backend) {
        whyNot = path.string() + ": no " + kBackendModuleEntry;
        dlclose(module);
    }
    return backend;
}

}  // namespace platform
