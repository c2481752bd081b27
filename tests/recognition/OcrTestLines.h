// Recognised lines for the result window's tests, made without fonts: text and box only.
#pragma once

#include <string>
#include <vector>

#include "recognition/OcrLine.h"

inline OcrLine MakeOcrLine(const std::wstring& text, RECT box, bool bSelected = false) {
    OcrLine line;
    line.m_strText = text;
    line.m_rcBox = box;
    line.m_bSelected = bSelected;
    return line;
}

// Three lines stacked at x 10..110: A at y 10..30, B at 40..60, C at 70..90.
inline std::vector<OcrLine> ThreeOcrLines() {
    std::vector<OcrLine> lines;
    lines.push_back(MakeOcrLine(L"A", RECT{10, 10, 110, 30}));
    lines.push_back(MakeOcrLine(L"B", RECT{10, 40, 110, 60}));
    lines.push_back(MakeOcrLine(L"C", RECT{10, 70, 110, 90}));
    return lines;
}
