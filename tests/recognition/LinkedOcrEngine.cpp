// The workers of these tests run the engine linked into the test program, not the module
// the program loads from beside itself.
#include "recognition/OcrEngine.h"

namespace {
const bool g_bLinkedEngine = (UseLinkedOcrEngine(&OcrWork), true);
}
