// Pictures of web-page furniture for the recognition tests and benchmark, drawn as a
// browser shows them: a table whose cells are framed by 1-pixel borders, and a dark panel
// with light text inside a light page. Each comes with the text it holds, one line per
// row in reading order (cells of a row joined by a space).
#pragma once

#include <string>
#include <vector>

#include "annotation/CImage.h"

struct PagePicture {
    const char* pszName;
    CImage picture;
    std::vector<std::wstring> lines;
};

PagePicture DrawBorderedTable();
PagePicture DrawDarkPanel();
