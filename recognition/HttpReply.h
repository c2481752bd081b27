// The HTTPS requests of recognition and translation: one blocking libcurl transfer per
// request, always on the recognition worker thread. HttpReply is made by the caller and
// filled by the request.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <string>

#include "recognition/ServiceSettings.h"

typedef void CURL;

// A reply body longer than this ends the transfer as a failure: the services answer in
// kilobytes, and a runaway or hostile server must not fill the memory.
inline constexpr std::size_t g_nMaxReplyBytes = 16u << 20;

struct HttpReply {
    std::string m_strBody;        // the reply body as received (normally UTF-8 JSON)
    int m_nTimeout = 3;           // whole-transfer limit in seconds (CURLOPT_TIMEOUT)
    std::string m_strDnsServers;  // handed to libcurl when not empty
    std::string m_strCaFile;      // certificate authorities to trust instead of the system's
    // When set and true, a running transfer stops within a fraction of a second (the
    // recognition window was closed).
    const std::atomic<bool>* m_pCancel = nullptr;

    HttpReply() = default;
    // The time-out, DNS servers and trusted authorities of settings.
    explicit HttpReply(const ServiceSettings& settings);

    // POSTs body to strUrl with one "name:value" header line per entry, in the map's order.
    // The proxy settings apply; an https URL is tunnelled through the proxy. Returns
    // libcurl's result code: 0 for a completed transfer whatever its HTTP status, -1 when
    // no easy handle could be made.
    int HttpPostWithHeaders(const std::string& strUrl, const std::string& strBody,
                            const std::map<std::string, std::string>& headers);
};

// libcurl write callback: appends the bytes to the HttpReply's body and takes them all, or
// takes none (ending the transfer) when the body would grow past g_nMaxReplyBytes.
std::size_t HttpWriteCallback(char* pData, std::size_t nSize, std::size_t nCount, void* pUser);

// The options every request of the program sets on its handle besides URL, body and
// headers: time-out, no signals, TLS trust, DNS servers, the write callback into reply,
// no redirects followed by libcurl, and the cancel check.
void HttpSetCommonOptions(CURL* pCurl, HttpReply& reply);

// An easy handle, with libcurl's process-wide set-up made once first; null on failure.
CURL* HttpNewHandle();

// Performs the request set up on pCurl for strUrl, following a redirect by hand: once at
// most, and only to the same host and port over https, since the request carries a key
// and the picture. A redirect elsewhere fails with CURLE_UNSUPPORTED_PROTOCOL, a second
// one with CURLE_TOO_MANY_REDIRECTS. libcurl's result code.
int HttpPerformFollowingSameHost(CURL* pCurl, HttpReply& reply, const std::string& strUrl);
