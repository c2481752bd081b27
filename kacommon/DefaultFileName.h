// The file name every save dialog of the program proposes.
#pragma once

#include <ctime>
#include <string>

// out = "Orvane" + kind (cut to its first 18 characters when longer) + the local time as
// 14 digits, year to second ("%Y%m%d%H%M%S"). Kinds: "Shot" (pictures), "Ocr" (text).
void MakeDefaultFileName(std::wstring& out, const wchar_t* kind);
// The same for a given time, for tests.
void MakeDefaultFileName(std::wstring& out, const wchar_t* kind, const std::tm& localTime);
