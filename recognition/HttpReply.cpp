#include "recognition/HttpReply.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <mutex>

#include "recognition/HttpProxy.h"

namespace {

// Called by libcurl several times a second while a transfer runs; non-zero aborts it.
int CancelCheck(void* pUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* pCancel = static_cast<const std::atomic<bool>*>(pUser);
    return pCancel->load(std::memory_order_relaxed) ? 1 : 0;
}

// "host:port" of an https URL, the host in lower case; empty for any other URL.
std::string HttpsOrigin(const char* pszUrl) {
    std::string strOrigin;
    CURLU* pUrl = curl_url();
    char* pszScheme = nullptr;
    char* pszHost = nullptr;
    char* pszPort = nullptr;
    if (pUrl && curl_url_set(pUrl, CURLUPART_URL, pszUrl, 0) == CURLUE_OK &&
        curl_url_get(pUrl, CURLUPART_SCHEME, &pszScheme, 0) == CURLUE_OK &&
        curl_url_get(pUrl, CURLUPART_HOST, &pszHost, 0) == CURLUE_OK &&
        curl_url_get(pUrl, CURLUPART_PORT, &pszPort, CURLU_DEFAULT_PORT) == CURLUE_OK &&
        std::strcmp(pszScheme, "https") == 0) {
        strOrigin = std::string(pszHost) + ":" + pszPort;
        for (char& c : strOrigin) c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    curl_free(pszScheme);
    curl_free(pszHost);
    curl_free(pszPort);
    curl_url_cleanup(pUrl);
    return strOrigin;
}

// Where the reply that just came in redirects to; empty when it is no redirect.
std::string RedirectTarget(CURL* pCurl) {
    long nStatus = 0;
    char* pszTarget = nullptr;
    if (curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &nStatus) != CURLE_OK || nStatus < 300 ||
        nStatus > 399 || curl_easy_getinfo(pCurl, CURLINFO_REDIRECT_URL, &pszTarget) != CURLE_OK ||
        !pszTarget)
        return {};
    return pszTarget;
}

}  // namespace

HttpReply::HttpReply(const ServiceSettings& settings)
    : m_nTimeout(settings.m_nTimeout),
      m_strDnsServers(settings.m_strDnsServers),
      m_strCaFile(settings.m_strCaFile) {}

std::size_t HttpWriteCallback(char* pData, std::size_t nSize, std::size_t nCount, void* pUser) {
    auto* pReply = static_cast<HttpReply*>(pUser);
    const std::size_t nBytes = nSize * nCount;
    if (nBytes > g_nMaxReplyBytes - pReply->m_strBody.size()) return 0;
    pReply->m_strBody.append(pData, nBytes);
    return nBytes;
}

CURL* HttpNewHandle() {
    // curl_easy_init would make this set-up itself, but not safely while another thread
    // does the same; once per process, up front, it is.
    static std::once_flag s_once;
    std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return curl_easy_init();
}

void HttpSetCommonOptions(CURL* pCurl, HttpReply& reply) {
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT, long(reply.m_nTimeout));
    curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
    // libcurl follows no redirect itself: it would send the subscription key, a header,
    // and the body to any host one names. HttpPerformFollowingSameHost follows by hand.
    curl_easy_setopt(pCurl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(pCurl, CURLOPT_MAXREDIRS, 1L);
    curl_easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "http,https");
    if (!reply.m_strCaFile.empty())
        curl_easy_setopt(pCurl, CURLOPT_CAINFO, reply.m_strCaFile.c_str());
    if (!reply.m_strDnsServers.empty()) {
        curl_easy_setopt(pCurl, CURLOPT_DNS_SERVERS, reply.m_strDnsServers.c_str());
        // No global DNS cache to turn off: libcurl has none since 7.62, and every request
        // has a handle of its own.
        curl_easy_setopt(pCurl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    }
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, HttpWriteCallback);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &reply);
    if (reply.m_pCancel) {
        curl_easy_setopt(pCurl, CURLOPT_XFERINFOFUNCTION, CancelCheck);
        curl_easy_setopt(pCurl, CURLOPT_XFERINFODATA, reply.m_pCancel);
        curl_easy_setopt(pCurl, CURLOPT_NOPROGRESS, 0L);
    }
}

int HttpReply::HttpPostWithHeaders(const std::string& strUrl, const std::string& strBody,
                                   const std::map<std::string, std::string>& headers) {
    m_strBody.clear();
    CURL* pCurl = HttpNewHandle();
    if (!pCurl) return -1;
    curl_slist* pHeaders = nullptr;
    for (const auto& [name, value] : headers)
        pHeaders = curl_slist_append(pHeaders, (name + ":" + value).c_str());

    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    if (pHeaders) curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
    curl_easy_setopt(pCurl, CURLOPT_POST, 1L);
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, strBody.data());
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(strBody.size()));
    HttpSetCommonOptions(pCurl, *this);
    HttpSetProxyOptions(pCurl, strUrl.starts_with("https://"));

    const CURLcode result = curl_easy_perform(pCurl);
    curl_easy_cleanup(pCurl);
    curl_slist_free_all(pHeaders);
    return int(result);
}

int HttpPerformFollowingSameHost(CURL* pCurl, HttpReply& reply, const std::string& strUrl) {
    constexpr int kMaxRedirects = 1;
    const std::string strOrigin = HttpsOrigin(strUrl.c_str());
    for (int nRedirects = 0;; ++nRedirects) {
        const CURLcode result = curl_easy_perform(pCurl);
        if (result != CURLE_OK) return int(result);
        const std::string strTarget = RedirectTarget(pCurl);
        if (strTarget.empty()) return int(result);
        if (nRedirects == kMaxRedirects) return int(CURLE_TOO_MANY_REDIRECTS);
        if (strOrigin.empty() || HttpsOrigin(strTarget.c_str()) != strOrigin)
            return int(CURLE_UNSUPPORTED_PROTOCOL);
        reply.m_strBody.clear();
        curl_easy_setopt(pCurl, CURLOPT_URL, strTarget.c_str());
    }
}
