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

// Not owned: DisconnectBackend forgets the pointer without deleting the object.
Backend* g_pBackend = nullptr;

// Memory from malloc: a fresh block of calloc is all zero bytes, as a fresh shared
// segment is.
struct HeapDibMemory final : CDib::Memory {
    ~HeapDibMemory() override { std::free(bits); }
};

// Half of the desktop toolkits' default caret cycle, 1200 ms.
constexpr unsigned kDefaultCaretBlinkMs = 600;

}  // namespace

std::unique_ptr<CDib::Memory> Backend::AllocateDibMemory(std::size_t bytes, bool zeroed,
                                                         DibMemory /*kind*/, bool /*faultIn*/) {
    void* p = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!p) return nullptr;
    auto memory = std::make_unique<HeapDibMemory>();
    memory->bits = static_cast<BYTE*>(p);
    return memory;
}

bool Backend::GrabScreen(const RECT& /*source*/, CDib& /*dib*/,
                         const std::function<void()>& whileWaiting,
                         const std::function<void()>& /*onceAsked*/) {
    if (whileWaiting) whileWaiting();
    return false;
}

bool Backend::SetClipboardText(const std::string& utf8) {
    m_localClipboardText = utf8;
    return true;
}

std::optional<std::string> Backend::GetClipboardText() { return m_localClipboardText; }

unsigned Backend::GetCaretBlinkTime() { return kDefaultCaretBlinkMs; }

Backend& CurrentBackend() { return g_pBackend ? *g_pBackend : NoBackend(); }

bool ConnectBackend(bool openInputMethod, std::string& whyNot) {
    if (g_pBackend) return true;
    std::vector<BackendCandidate> candidates;
    Backend* connected = nullptr;
    // Nothing is opened in this loop: a lambda runs only when ChooseBackend tries its candidate.
    // The lambdas hold references to the entries, which must therefore outlive the loop.
    for (const BackendEntry& entry : Backends())
        candidates.push_back({entry.name, entry.displayVariable, [&](std::string& why) {
                                  Backend* backend = entry.open(why);
                                  if (!backend || !backend->Connect(openInputMethod, why))
                                      return false;
                                  // Set only on success, so a chosen candidate means that
                                  // connected is not null.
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
    // g_pBackend is still set during this call, so anything that goes through CurrentBackend
    // meanwhile reaches the backend being closed.
    g_pBackend->Disconnect();
    g_pBackend = nullptr;
}

}  // namespace platform
