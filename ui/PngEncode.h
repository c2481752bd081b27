// Encoding a picture as a PNG file in memory: opaque 8-bit RGB, the picture's own pixels.
//
// The encoder is built for full-screen captures, which must save in a fraction of the
// time a default libpng write takes: rows are filtered and deflated in bands on several
// threads, and the bands are joined into one zlib stream the way pigz does (each band but
// the last ends on a byte boundary with a sync flush, primed with the 32 KiB of input
// before it, and the Adler-32 sums are combined). These worker threads are the one place
// outside recognition where the program runs code off the UI thread; they touch nothing
// but the picture they are given and their own buffers, and are joined before EncodePng
// returns. bench/png holds the measurements behind the choices below.
#pragma once

#include <cstdint>
#include <vector>

#include "annotation/CImage.h"

// How the rows are prepared and deflated. The defaults are what the program uses.
struct PngEncodeOptions {
    // The PNG row filter; kAdaptive: per row the filter whose output has the smallest sum
    // of absolute values, as libpng chooses by default; kByContent: per band, the Up filter
    // at the given level where the band is screen content (most filtered bytes are zero:
    // flat areas, text, window frames), and the Sub filter at zlib level 3 where it is not
    // (photographs, where lazy matching costs much time for little and Sub predicts best).
    enum Filter {
        kNone = 0,
        kSub = 1,
        kUp = 2,
        kAverage = 3,
        kPaeth = 4,
        kAdaptive = 5,
        kByContent = 6
    };
    Filter filter = kByContent;
    int level = 6;    // zlib level, 1 (fastest) to 9
    int threads = 0;  // 0: one per processor, at most 16
};

// Encodes a 24- or 32-bit image (the alpha byte is ignored) into out (replaced). False for
// an empty image, another depth, or a failure of the compressor or of memory.
bool EncodePng(const CImage& image, std::vector<std::uint8_t>& out,
               const PngEncodeOptions& options = {});
