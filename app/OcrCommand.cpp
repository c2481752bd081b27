// tesselshot-ocr PICTURE.png [--translate]: the program's text recognition on a picture
// file, online or offline by the same settings as the program (services.ini, TESSEL_*
// variables, the proxy file). Prints one line per recognised line, tab-separated: left,
// top, right, bottom (picture pixels, right and bottom excluded), text (UTF-8). A failed
// recognition prints its status text on stderr and exits with status 1.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kacommon/ConfigDirectory.h"
#include "platform/WideUtf8.h"
#include "recognition/OcrWork.h"
#include "recognition/ProxySettings.h"
#include "ui/PngDecode.h"

namespace {

class CPrintSink : public IOcrWorkSink {
public:
    void SetStatusText(const std::wstring& strText) override { m_strStatus = strText; }
    void TakeLines(RecognisedLines lines) override {
        m_bDone = true;
        for (const RecognisedLine& line : lines) {
            std::string strText = platform::WideToUtf8(line.strText);
            // One record per output line, whatever the text holds.
            for (char& c : strText)
                if (c == '\t' || c == '\n' || c == '\r') c = ' ';
            std::printf("%d\t%d\t%d\t%d\t%s\n", line.nLeft, line.nTop, line.nLeft + line.nWidth,
                        line.nTop + line.nHeight, strText.c_str());
        }
    }
    bool m_bDone = false;
    std::wstring m_strStatus;
};

// A picture with transparency is read as it would look on a white page.
void FlattenOnWhite(CImage& image) {
    if (image.GetBPP() != 32) return;
    for (int y = 0; y < image.GetHeight(); ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
            const int a = p[3];
            for (int c = 0; c < 3; ++c) p[c] = BYTE((p[c] * a + 255 * (255 - a)) / 255);
            p[3] = 255;
        }
    }
}

int Usage() {
    std::fprintf(stderr, "usage: tesselshot-ocr PICTURE.png [--translate]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* pszPicture = nullptr;
    bool bTranslate = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--translate") == 0)
            bTranslate = true;
        else if (!pszPicture && argv[i][0] != '-')
            pszPicture = argv[i];
        else
            return Usage();
    }
    if (!pszPicture) return Usage();

    std::ifstream in(pszPicture, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    OcrJob job;
    if (bytes.empty() || !DecodePng(bytes, job.image)) {
        std::fprintf(stderr, "tesselshot-ocr: %s is not a PNG picture that can be read\n",
                     pszPicture);
        return 1;
    }
    FlattenOnWhite(job.image);
    job.nMode = bTranslate ? g_nOcrModeTranslate : g_nOcrModeRecognise;
    job.settings = LoadServiceSettings();

    ProxySettings proxySettings;
    proxySettings.m_strFilePath = ConfigFilePath(g_szProxyFileName);
    proxySettings.Load();
    g_pProxySettings = &proxySettings;

    CPrintSink sink;
    OcrWork(job, sink, nullptr);
    g_pProxySettings = nullptr;
    if (!sink.m_bDone) {
        std::fprintf(stderr, "tesselshot-ocr: %s\n",
                     platform::WideToUtf8(sink.m_strStatus).c_str());
        return 1;
    }
    return 0;
}
