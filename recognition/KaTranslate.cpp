/*
 * Translates one line of text: the share of Latin letters picks the direction, the text is wrapped
 * in JSON and posted with the translator key, and the texts in the reply are joined. The
 * Translate_Microsoft without languages calls the one with them, which has TranslateRequest fill
 * an HttpReply and TranslationOfReply read it. Failures come out as an empty string, not as an
 * error code.
 */
#include "recognition/KaTranslate.h"

#include <cmath>
#include <map>

#include "kacommon/KaChar.h"
#include "kacommon/json/JsonEscape.h"
#include "kacommon/json/JsonValue.h"

namespace {

// One line's translation is a few nodes; a reply of more is not one to read.
constexpr std::size_t kMaxTranslationReplyNodes = 1 << 16;

}  // namespace

namespace CKaTranslate {

// Of 10 units, 6 letters give 0.6 and the text stays non-Latin; a seventh gives 0.7 and ends the
// loop with false. Spaces and digits count in n but not in c, so "OK 12" (2 of 5) is non-Latin.
bool IsMostlyNonLatin(const std::wstring& strText) {
    const std::size_t n = strText.size();
    if (n < 1) return true;
    const double dLimit = std::trunc(double(n) * 0.618);
    std::size_t c = 0;
    for (wchar_t u : strText) {
        if ((u >= L'A' && u <= L'Z') || (u >= L'a' && u <= L'z') || u == L'\'') ++c;
        if (double(c) >= dLimit && double(c) / double(n) > 0.618) return false;
    }
    return true;
}

std::string TranslateBody(const std::wstring& strText) {
    return "[{\"Text\":\"" + JsonEscapeString(KaChar::KaUnicodeTCHAR_2_Utf8(strText.c_str())) +
           "\"}]";
}

// For example, [{"translations":[{"text":"a"},{"text":"b"}]}] loses its outer brackets and gives
// "ab".
std::string TranslationOfReply(const std::string& strBody) {
    if (strBody.empty()) return {};
    // The reply is an array with one object per text sent; the reader takes an object at
    // the top, so the array's brackets are dropped.
    const std::string strInner =
        strBody.size() < 2 ? std::string() : strBody.substr(1, strBody.size() - 2);
    CJsonValue document;
    if (!document.Parse(strInner.c_str(), kMaxTranslationReplyNodes)) return {};
    std::string strResult;
    const CJsonValue translations = document["translations"];
    for (CJsonValue t = translations.FirstElement(); !t.IsNull(); t = t.NextElement())
        strResult += t["text"].DecodedString();
    return strResult;
}

std::wstring Translate_Microsoft(const std::wstring& strText, const std::string& strFrom,
                                 const std::string& strTo, const ServiceSettings& settings,
                                 const std::atomic<bool>* pCancel) {
    if (settings.m_strTranslatorKey.empty()) return {};
    HttpReply reply(settings);
    // Must be set before the request, which installs the cancel check only for a non-null pointer;
    // the flag has to outlive this call.
    reply.m_pCancel = pCancel;
    // 0 means only that the transfer completed, so an HTTP error reply gets past this test and is
    // left to TranslationOfReply.
    if (TranslateRequest(reply, settings, TranslateBody(strText), strFrom, strTo) != 0) return {};
    return KaChar::KaUtf8_2_CString(TranslationOfReply(reply.m_strBody));
}

void Translate_Microsoft(const std::wstring& strText, std::wstring& strResult,
                         const ServiceSettings& settings, const std::atomic<bool>* pCancel) {
    if (strText.empty()) return;
    std::string strFrom = "en", strTo = "zh";
    if (IsMostlyNonLatin(strText)) {
        strFrom = "zh";
        strTo = "en";
    }
    strResult = Translate_Microsoft(strText, strFrom, strTo, settings, pCancel);
}

}  // namespace CKaTranslate

int TranslateRequest(HttpReply& reply, const ServiceSettings& settings, const std::string& strBody,
                     const std::string& strFrom, const std::string& strTo) {
    // The language codes go into the URL unescaped, so they must be plain codes such as "en". The
    // https prefix also makes HttpPostWithHeaders tunnel through a proxy.
    const std::string strUrl = "https://" + settings.m_strTranslatorHost +
                               "/translate?api-version=3.0&from=" + strFrom + "&to=" + strTo;
    const std::map<std::string, std::string> headers = {
        {"Content-Type", "application/json; charset=UTF-8"},
        {"Ocp-Apim-Subscription-Key", settings.m_strTranslatorKey},
        {"Ocp-Apim-Subscription-Region", settings.m_strTranslatorRegion},
    };
    return reply.HttpPostWithHeaders(strUrl, strBody, headers);
}
