// Helper of run-recognition-bench:
//   tessel_ocr_bench_tool draw PICTURE.png TRUTH.txt   the 1000 x 600 text picture and its text
//   tessel_ocr_bench_tool score TRUTH.txt OUTPUT [--tsv]   characters the output got right
//   tessel_ocr_bench_tool inprocess PICTURE.png   ms of a first recognition (models loaded
//                                                 with it) and of a second one
//   tessel_ocr_bench_tool pages DIR   the web-page pictures (a bordered table, a dark panel)
//                                     as DIR/NAME.png with their text in DIR/NAME.txt; prints
//                                     the names
// Characters right: the drawn text and the output, each without white space and joined in
// reading order, compared by edit distance (length of the drawn text less the distance).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/WideUtf8.h"
#include "recognition/TesseractEngine.h"
#include "tests/annotation/GoldenPng.h"
#include "tests/recognition/OcrTextMatch.h"
#include "tests/recognition/PagePictures.h"
#include "tests/recognition/TextPicture.h"
#include "ui/PngDecode.h"

namespace {

const std::vector<PictureLine> kLines = {
    {L"Quarterly report: revenue grew 12% to 4.8 million.", 18},
    {L"本季度收入增长百分之十二，达到四百八十万元。", 18},
    {L"Meeting moved to Thursday at 3:30 pm, room 204.", 16},
    {L"会议改到星期四下午三点半，在二零四会议室。", 16},
    {L"Please review the attached files before Friday.", 14},
    {L"请在星期五之前查看附件中的文件。", 14},
    {L"Settings > Network > Proxy: use a manual proxy", 20},
    {L"设置网络代理服务器的地址和端口号。", 20},
    {L"The build finished with 0 errors and 3 warnings.", 24},
    {L"构建完成，没有错误，有三个警告。", 24},
    {L"Copy the selected lines with Control and C.", 15},
    {L"使用控制键和字母键复制选中的行。", 15},
    {L"Total: 1,234.56 USD (tax included)", 22},
    {L"总计一千二百三十四元五角六分。", 22},
};

std::wstring JoinedText(const std::string& strPath, bool bTsv) {
    std::ifstream in(strPath);
    std::wstring joined;
    for (std::string line; std::getline(in, line);) {
        if (bTsv) {
            // left, top, right, bottom, text
            std::size_t pos = 0;
            for (int i = 0; i < 4 && pos != std::string::npos; ++i) pos = line.find('\t', pos) + 1;
            line = pos == 0 ? std::string() : line.substr(pos);
        }
        joined += WithoutSpaces(platform::Utf8ToWide(line));
    }
    std::wstring compact;
    for (wchar_t c : joined)
        if (c != L'\t' && c != L'\f' && c != L'\r') compact += c;
    return compact;
}

int Draw(const char* pszPicture, const char* pszTruth) {
    std::vector<DrawnLine> drawn;
    const CImage picture =
        DrawTextPicture(1000, 600, RGB(252, 252, 250), RGB(25, 25, 30), kLines, drawn, 24, 12);
    if (drawn.size() != kLines.size() || !WriteGoldenPng(pszPicture, picture)) return 1;
    std::ofstream truth(pszTruth);
    for (const DrawnLine& line : drawn) truth << platform::WideToUtf8(line.strText) << "\n";
    return 0;
}

int Score(const char* pszTruth, const char* pszOutput, bool bTsv) {
    const std::wstring truth = JoinedText(pszTruth, false);
    const std::wstring output = JoinedText(pszOutput, bTsv);
    std::printf("%d %zu\n", std::max(0, int(truth.size()) - EditDistance(truth, output)),
                truth.size());
    return 0;
}

int InProcess(const char* pszPicture) {
    std::ifstream in(pszPicture, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    CImage picture;
    if (!DecodePng(bytes, picture)) return 1;
    RecognisedLines lines;
    double ms[2];
    for (double& m : ms) {
        const auto start = std::chrono::steady_clock::now();
        if (!CTesseractEngine::Instance().Recognise(picture, lines)) return 1;
        m = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
    std::printf("%.0f %.0f\n", ms[0], ms[1]);
    return 0;
}

int Pages(const std::string& strDir) {
    for (const PagePicture& page : {DrawBorderedTable(), DrawDarkPanel()}) {
        std::string strName = page.pszName;
        for (char& c : strName)
            if (c == ' ') c = '-';
        if (!WriteGoldenPng((strDir + "/" + strName + ".png").c_str(), page.picture)) return 1;
        std::ofstream truth(strDir + "/" + strName + ".txt");
        for (const std::wstring& line : page.lines) truth << platform::WideToUtf8(line) << "\n";
        std::printf("%s\n", strName.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "draw")) return Draw(argv[2], argv[3]);
    if ((argc == 4 || argc == 5) && !std::strcmp(argv[1], "score"))
        return Score(argv[2], argv[3], argc == 5 && !std::strcmp(argv[4], "--tsv"));
    if (argc == 3 && !std::strcmp(argv[1], "inprocess")) return InProcess(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "pages")) return Pages(argv[2]);
    std::fprintf(stderr, "usage: see the top of OcrBenchTool.cpp\n");
    return 2;
}
