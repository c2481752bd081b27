/*
 * Draws pages in memory for recognition tests and returns each one together with the text it
 * shows. Each page starts as a solid white picture; text is then drawn at fixed positions, and the
 * same strings are stored in reading order. Picture and stored lines must be changed together, or
 * a correct recognition would be counted as wrong.
 */
#include "tests/recognition/PagePictures.h"

#include "annotation/ImageCreate.h"
#include "ui/TextAlpha.h"
#include "ui/TextMeasure.h"
#include "ui/UiFont.h"

namespace {

constexpr COLORREF kPage = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(33, 37, 41);

// Writes the pixels directly as blue, green, red, alpha, so the picture must have 32 bits per
// pixel. Nothing is clipped: the rectangle has to lie inside the picture. The address is fetched
// anew for each row, which makes the direction of the rows in memory irrelevant.
void FillRect(CImage& picture, int nLeft, int nTop, int nWidth, int nHeight, COLORREF colour) {
    for (int y = nTop; y < nTop + nHeight; ++y) {
        BYTE* p = static_cast<BYTE*>(picture.GetPixelAddress(nLeft, y));
        for (int x = 0; x < nWidth; ++x, p += 4) {
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
            p[3] = 255;
        }
    }
}

void DrawText(CImage& picture, const std::wstring& strText, int x, int y, int nHeight,
              COLORREF colour) {
    CFont font;
    CreateUiFont(font, nHeight, L"微软雅黑");
    // Measured with the same font that draws, so the rectangle is as wide as the text needs.
    const int nWidth = MeasureTextWidth(strText, &font);
    // DT_NOPREFIX keeps an ampersand in the text from being taken as an underline mark.
    DrawTextAlpha(picture, strText.c_str(), x, y, x + nWidth, y + nHeight, &font, colour,
                  DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

PagePicture DrawBorderedTable() {
    const std::vector<std::vector<std::wstring>> rows = {
        {L"Name", L"Version", L"Licence"},
        {L"libcurl", L"8.5.0", L"curl"},
        {L"Tesseract", L"5.3.4", L"Apache 2.0"},
        {L"Leptonica", L"1.82.0", L"BSD 2-clause"},
        {L"libjpeg-turbo", L"2.1.5", L"IJG and BSD"},
        {L"zlib", L"1.3", L"zlib"},
    };
    constexpr int kColumns[] = {170, 150, 190};
    constexpr int kRowHeight = 32, kLeft = 24, kTop = 24;
    PagePicture page{"bordered table", {}, {}};
    // Starts at 1 for the closing border: 1 + 170 + 150 + 190 = 511. The height gets its extra
    // pixel the same way, 6 * 32 + 1 = 193.
    int nTableWidth = 1;
    for (int w : kColumns) nTableWidth += w;
    const int nTableHeight = int(rows.size()) * kRowHeight + 1;
    CreateSolid(page.picture, nTableWidth + 2 * kLeft, nTableHeight + 2 * kTop, kPage, 255);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int x = kLeft;
        std::wstring strLine;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            // Eight pixels above and below a font height of 16 fill the 32-pixel row.
            DrawText(page.picture, rows[r][c], x + 9, kTop + int(r) * kRowHeight + 8, 16, kInk);
            // A row is expected as one line with single spaces between its cells, however wide the
            // gaps are in the picture.
            strLine += (c ? L" " : L"") + rows[r][c];
            x += kColumns[c];
        }
        page.lines.push_back(strLine);
    }
    // The borders: a line above every row and below the last, one left of every column
    // and right of the last.
    const COLORREF kBorder = RGB(160, 160, 160);
    for (std::size_t r = 0; r <= rows.size(); ++r)
        FillRect(page.picture, kLeft, kTop + int(r) * kRowHeight, nTableWidth, 1, kBorder);
    int x = kLeft;
    for (std::size_t c = 0; c <= std::size(kColumns); ++c) {
        FillRect(page.picture, x, kTop, 1, nTableHeight, kBorder);
        // The last pass draws the right border and has no column left to add.
        if (c < std::size(kColumns)) x += kColumns[c];
    }
    return page;
}

PagePicture DrawDarkPanel() {
    PagePicture page{"dark panel", {}, {}};
    CreateSolid(page.picture, 600, 250, kPage, 255);
    DrawText(page.picture, L"Release notes for the third quarter", 24, 20, 18, kInk);
    page.lines.push_back(L"Release notes for the third quarter");
    // A card that stands clear of the page's edges, as a code block or a notice does.
    constexpr int kPanelLeft = 24, kPanelTop = 56, kPanelWidth = 360, kPanelHeight = 124;
    // Filled before the text inside is drawn, since it overwrites whatever is there.
    FillRect(page.picture, kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight, RGB(52, 58, 64));
    const wchar_t* const inside[] = {
        L"$ sudo apt-get install tesseract-ocr",
        L"Reading package lists... Done",
        L"0 upgraded, 3 newly installed.",
    };
    // The lines start at y 76, 106 and 136, inside a panel that ends at 180.
    int y = kPanelTop + 20;
    for (const wchar_t* pszLine : inside) {
        DrawText(page.picture, pszLine, kPanelLeft + 16, y, 16, RGB(248, 249, 250));
        page.lines.push_back(pszLine);
        y += 30;
    }
    DrawText(page.picture, L"Every package is signed by its maintainer.", 24, 206, 16, kInk);
    page.lines.push_back(L"Every package is signed by its maintainer.");
    return page;
}
