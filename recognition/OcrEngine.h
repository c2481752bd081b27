// Where the result window's worker finds OcrWork. The program loads the engine from the
// module beside it (g_szOcrEngineModule) on the first recognition, on the worker's thread;
// programs that link the engine in (the tests, the demos) name it with UseLinkedOcrEngine.
#pragma once

#include <atomic>

#include "recognition/OcrWork.h"
#include "recognition/ProxySettings.h"

// OcrWork's own signature.
using OcrEngineWork = void (*)(const OcrJob& job, IOcrWorkSink& sink,
                               const std::atomic<bool>* pCancel);

inline constexpr char g_szOcrEngineModule[] = "tesselshot-recognition.so";
// The module's entry, of type OcrEngineOpen: it takes the process's proxy settings
// (read-only from then on, as g_pProxySettings) and returns OcrWork.
inline constexpr char g_szOcrEngineOpen[] = "TesselOcrEngineOpen";
using OcrEngineOpen = OcrEngineWork (*)(const ProxySettings* pProxySettings);

// The module's other symbol, of type OcrEngineBuildId: its build id (g_szBuildId). It is
// compared before anything else of the module is used.
inline constexpr char g_szOcrEngineBuildId[] = "TesselOcrEngineBuildId";
using OcrEngineBuildId = const char* (*)();

inline constexpr wchar_t g_szOcrEngineMissing[] =
    L"Image recognition failed: the recognition module could not be loaded";

// The engine: the linked one if named, else the module, loaded once per process. Null,
// with the reason on stderr, when the module cannot be loaded; later calls then try again.
OcrEngineWork OcrEngine();

// Loads the module at pszPath and, when it is of this build, opens it: its OcrWork, or
// null with the reason on stderr.
OcrEngineWork LoadOcrEngineModule(const char* pszPath);

// Makes OcrEngine return work without loading anything.
void UseLinkedOcrEngine(OcrEngineWork work);
