// A recognition module of another build of the program, for the program's module check:
// built with TESSEL_FOREIGN_BUILD_ID it carries that build id, built without it it is a
// module from before build ids. The program must not open either; if it did, its work
// would only say so.
#include "recognition/OcrEngine.h"

namespace {

void ForeignWork(const OcrJob&, IOcrWorkSink& sink, const std::atomic<bool>*) {
    sink.SetStatusText(L"the foreign module was opened");
}

}  // namespace

#ifdef TESSEL_FOREIGN_BUILD_ID
extern "C" const char* TesselOcrEngineBuildId() {
    return TESSEL_FOREIGN_BUILD_ID;
}
#endif

extern "C" OcrEngineWork TesselOcrEngineOpen(const ProxySettings*) {
    return &ForeignWork;
}
