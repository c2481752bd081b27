// One line of text as a recogniser found it, before it becomes an OcrLine on the UI
// thread: its text (already decoded, or translated) and its box in picture pixels.
#pragma once

#include <string>
#include <vector>

struct RecognisedLine {
    std::wstring strText;
    int nLeft = 0;
    int nTop = 0;
    int nWidth = 0;
    int nHeight = 0;
    bool bTranslated = false;  // went through translation, whether or not it came back
    friend bool operator==(const RecognisedLine&, const RecognisedLine&) = default;
};

using RecognisedLines = std::vector<RecognisedLine>;
