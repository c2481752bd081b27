// Text with true per-pixel alpha is drawn by annotation/TextAlpha.h, next to the pixel
// surface, since the text tool draws with it as well.
#pragma once

#include "annotation/TextAlpha.h"
