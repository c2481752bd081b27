#include "recognition/OcrRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "kacommon/KaAtoi.h"
#include "kacommon/KaChar.h"
#include "recognition/HttpProxy.h"

std::string OcrRequestUrl(const ServiceSettings& settings) {
    const std::map<std::string, std::string> parameters = {
        {"api-version", settings.m_strOcrApiVersion},
        {"features", "Read"},
        {"gender-neutral-caption", "False"},
        {"language", "en"},
    };
    std::string strUrl =
        "https://" + settings.m_strOcrHost + "/computervision/imageanalysis:analyze";
    char cJoin = '?';
    for (const auto& [key, value] : parameters) {
        strUrl += cJoin + key + "=" + value;
        cJoin = '&';
    }
    return strUrl;
}

int OcrPostImage(HttpReply& reply, const ServiceSettings& settings, const BYTE* pJpeg,
                 std::size_t nBytes) {
    reply.m_strBody.clear();
    curl_slist* pHeaders = nullptr;
    pHeaders =
        curl_slist_append(pHeaders, ("Ocp-Apim-Subscription-Key: " + settings.m_strOcrKey).c_str());
    pHeaders = curl_slist_append(pHeaders, "Content-Type: application/octet-stream");
    CURL* pCurl = HttpNewHandle();
    if (!pCurl) {
        curl_slist_free_all(pHeaders);
        return CURLE_FAILED_INIT;
    }
    const std::string strUrl = OcrRequestUrl(settings);
    curl_easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, "POST");
    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_DEFAULT_PROTOCOL, "https");
    curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(nBytes));
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, pJpeg);
    HttpSetCommonOptions(pCurl, reply);
    HttpSetProxyOptions(pCurl, true);  // the URL is https
    const int nResult = HttpPerformFollowingSameHost(pCurl, reply, strUrl);
    curl_easy_cleanup(pCurl);
    curl_slist_free_all(pHeaders);
    return nResult;
}

namespace {

struct RawLine {
    std::string strUtf8Text;
    std::vector<int> box;  // x, y of the four corners, clockwise from the top left
};

std::vector<int> BoxOfNumbers(const CJsonValue& numbers) {
    std::vector<int> box;
    const int nCount = numbers.GetCount();
    for (int i = 0; i < nCount; ++i) box.push_back(KaAtoi(numbers[i].ToString()));
    return box;
}

// The corners of a boundingPolygon; a point without both numbers spoils the box, so the
// line is left out as one with a short box would be.
std::vector<int> BoxOfPoints(const CJsonValue& points) {
    std::vector<int> box;
    const int nCount = points.GetCount();
    for (int i = 0; i < nCount; ++i) {
        const std::string strX = points[i]["x"].ToString();
        const std::string strY = points[i]["y"].ToString();
        if (strX.empty() || strY.empty()) return {};
        box.push_back(KaAtoi(strX));
        box.push_back(KaAtoi(strY));
    }
    return box;
}

std::vector<RawLine> CollectLines(const CJsonValue& result, bool bPages) {
    std::vector<RawLine> raw;
    const CJsonValue groups = result[bPages ? "pages" : "blocks"];
    const int nGroups = groups.GetCount();
    for (int g = 0; g < nGroups; ++g) {
        const CJsonValue lines = groups[g]["lines"];
        const int nLines = lines.GetCount();
        for (int i = 0; i < nLines; ++i) {
            const CJsonValue line = lines[i];
            if (bPages)
                raw.push_back({line["content"].DecodedString(), BoxOfNumbers(line["boundingBox"])});
            else
                raw.push_back({line["text"].DecodedString(), BoxOfPoints(line["boundingPolygon"])});
        }
    }
    return raw;
}

}  // namespace

bool ParseOcrResult(const CJsonValue& document, bool bPages, RecognisedLines& lines,
                    std::wstring& strStatus) {
    lines.clear();
    const CJsonValue result = document["readResult"];
    if (result.ToString().empty()) {
        const std::string strMessage = document["error"]["message"].DecodedString();
        strStatus =
            strMessage.empty() ? std::wstring(g_szOcrFailed) : KaChar::Kastring2wstring(strMessage);
        return false;
    }
    for (const RawLine& raw : CollectLines(result, bPages)) {
        const std::vector<int>& b = raw.box;
        if (b.size() != 8) continue;
        RecognisedLine line;
        line.nLeft = std::min(b[0], b[6]);
        line.nTop = std::min(b[1], b[3]);
        // In 64 bits: corners far apart in a hostile reply must not overflow the size.
        const long long nWidth = (long long)std::max(b[2], b[4]) - line.nLeft;
        const long long nHeight = (long long)std::max(b[5], b[7]) - line.nTop;
        if (nWidth > INT_MAX || nHeight > INT_MAX) continue;
        line.nWidth = int(nWidth);
        line.nHeight = int(nHeight);
        line.strText = KaChar::KaUtf8_2_CString(raw.strUtf8Text);
        lines.push_back(std::move(line));
    }
    return true;
}
