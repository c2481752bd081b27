#include "recognition/OcrRequest.h"

#include <curl/curl.h>

#include <algorithm>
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

// The four corners of a line, as x, y pairs clockwise from the top left.
using Box = std::vector<int>;
constexpr std::size_t kBoxNumbers = 8;

// The numbers of a boundingBox; walking stops past the eighth, as the box is then spoilt
// whatever follows.
Box BoxOfNumbers(const CJsonValue& numbers) {
    Box box;
    for (CJsonValue n = numbers.FirstElement(); !n.IsNull() && box.size() <= kBoxNumbers;
         n = n.NextElement())
        box.push_back(KaAtoi(n.ToString()));
    return box;
}

// The corners of a boundingPolygon; a point without both numbers spoils the box, so the
// line is left out as one with a short box would be.
Box BoxOfPoints(const CJsonValue& points) {
    Box box;
    for (CJsonValue p = points.FirstElement(); !p.IsNull() && box.size() <= kBoxNumbers;
         p = p.NextElement()) {
        const std::string strX = p["x"].ToString();
        const std::string strY = p["y"].ToString();
        if (strX.empty() || strY.empty()) return {};
        box.push_back(KaAtoi(strX));
        box.push_back(KaAtoi(strY));
    }
    return box;
}

int Clip(long long nValue, int nLimit) {
    return int(std::clamp<long long>(nValue, 0, nLimit));
}

// The enclosing rule (the smaller of the two left x values, the larger of the two right
// ones, and likewise for y), each edge clipped to the picture.
RecognisedLine LineOfBox(const Box& b, SIZE pictureSize) {
    RecognisedLine line;
    line.nLeft = Clip(std::min(b[0], b[6]), pictureSize.cx);
    line.nTop = Clip(std::min(b[1], b[3]), pictureSize.cy);
    line.nWidth = Clip(std::max(b[2], b[4]), pictureSize.cx) - line.nLeft;
    line.nHeight = Clip(std::max(b[5], b[7]), pictureSize.cy) - line.nTop;
    return line;
}

// Not empty as text: a node other than a string, or a string with characters.
bool HasText(const CJsonValue& value) {
    const JsonNode* pNode = value.GetNode();
    if (pNode == nullptr) return false;
    if (pNode->m_nType != JSON_STRING) return true;
    return pNode->m_szText != nullptr && pNode->m_szText[0] != '\0';
}

}  // namespace

bool ParseOcrResult(const CJsonValue& document, bool bPages, SIZE pictureSize,
                    RecognisedLines& lines, std::wstring& strStatus,
                    const std::atomic<bool>* pCancel) {
    lines.clear();
    const CJsonValue result = document["readResult"];
    if (!HasText(result)) {
        const std::string strMessage = document["error"]["message"].DecodedString();
        strStatus =
            strMessage.empty() ? std::wstring(g_szOcrFailed) : KaChar::Kastring2wstring(strMessage);
        return false;
    }
    // Every list is walked along its links, once: a reply of many lines costs each line once.
    const CJsonValue groups = result[bPages ? "pages" : "blocks"];
    for (CJsonValue group = groups.FirstElement(); !group.IsNull(); group = group.NextElement()) {
        const CJsonValue groupLines = group["lines"];
        for (CJsonValue l = groupLines.FirstElement(); !l.IsNull(); l = l.NextElement()) {
            if (pCancel && pCancel->load()) {
                lines.clear();
                return false;
            }
            if (lines.size() >= g_nOcrMaxLines) return true;
            const Box box =
                bPages ? BoxOfNumbers(l["boundingBox"]) : BoxOfPoints(l["boundingPolygon"]);
            if (box.size() != kBoxNumbers) continue;
            RecognisedLine line = LineOfBox(box, pictureSize);
            line.strText =
                KaChar::KaUtf8_2_CString((bPages ? l["content"] : l["text"]).DecodedString());
            lines.push_back(std::move(line));
        }
    }
    return true;
}
