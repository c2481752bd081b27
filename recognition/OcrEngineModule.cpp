// The entry of tesselshot-recognition.so, the engine as the program loads it.
#include "recognition/BuildId.h"
#include "recognition/OcrEngine.h"

// Matches OcrEngineOpen. The module has its own g_pProxySettings; it points at the
// program's settings, which live as long as the process and are only read.
extern "C" OcrEngineWork TesselOcrEngineOpen(const ProxySettings* pProxySettings) {
    g_pProxySettings = const_cast<ProxySettings*>(pProxySettings);
    return &OcrWork;
}

// Matches OcrEngineBuildId.
extern "C" const char* TesselOcrEngineBuildId() {
    return g_szBuildId;
}
