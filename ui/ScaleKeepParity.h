// Edge lengths of buttons, icons and bars for a display scale, keeping the base length's
// parity so that an odd edge keeps a centre pixel and an even one does not gain one.
#pragma once

// n when scale <= 1.0; otherwise i = trunc(n * scale), plus one when i and n differ in
// parity. ScaleKeepParity(30, 1.5) = 46, ScaleKeepParity(33, 1.5) = 49.
int ScaleKeepParity(int n, double scale);
