// tesselshot-ocr PICTURE.png [--translate]: the program's text recognition on a picture
// file, online or offline by the same settings as the program (services.ini, TESSEL_*
// variables, the proxy file). Prints one line per recognised line, tab-separated: left,
// top, right, bottom (picture pixels, right and bottom excluded), text (UTF-8). A failed
// recognition prints its status text on stderr and exits with status 1, and so does a
// path that is not a PNG picture of 20 to 4096 pixels each way in a regular file
// (OcrPicture.h).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/OcrPicture.h"
#include "kacommon/ConfigDirectory.h"
#include "platform/WideUtf8.h"
#include "recognition/OcrWork.h"
#include "recognition/ProxySettings.h"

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

    std::vector<std::uint8_t> bytes;
    std::string strError;
    OcrJob job;
    if (!ReadOcrPictureFile(pszPicture, bytes, strError) ||
        !DecodeOcrPicture(bytes, job.image, strError)) {
        std::fprintf(stderr, "tesselshot-ocr: %s: %s\n", pszPicture, strError.c_str());
        return 1;
    }
    bytes = {};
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
