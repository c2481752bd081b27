/*
 * Truncates the scaled length, then corrects parity upward: 20 at 1.25 gives 25, then 26.
 */
#include "ui/ScaleKeepParity.h"

int ScaleKeepParity(int n, double scale) {
    if (scale <= 1.0) return n;
    const int scaled = int(n * scale);
    return ((scaled ^ n) & 1) ? scaled + 1 : scaled;
}
