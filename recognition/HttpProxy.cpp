/*
 * Turns the stored proxy settings into plain values first, which needs no libcurl handle, and then
 * sets those values on the handle of one request.
 */
#include "recognition/HttpProxy.h"

#include <curl/curl.h>

#include "kacommon/KaAtoi.h"

ProxyOptions ProxyOptionsFor(const ProxySettings& settings, bool bTunnel) {
    ProxyOptions options;
    // Type 0 gives the defaults, and their bEnabled of false makes HttpSetProxyOptions leave the
    // handle as it is.
    if (settings.m_nProxyType == 0) return options;
    options.bEnabled = true;
    options.strHost = settings.m_strProxyIP;
    options.nPort = KaAtoi(settings.m_strProxyPort);
    options.bTunnel = bTunnel;
    if (!settings.m_strProxyUserName.empty())
        options.userPassword = settings.m_strProxyUserName + ":" + settings.m_strProxyPassword;
    return options;
}

void HttpSetProxyOptions(CURL* pCurl, bool bTunnel) {
    if (!g_pProxySettings) return;
    const ProxyOptions options = ProxyOptionsFor(*g_pProxySettings, bTunnel);
    if (!options.bEnabled) return;
    curl_easy_setopt(pCurl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
    // options ends with this function, before the transfer runs; that works because libcurl copies
    // string options as they are set.
    curl_easy_setopt(pCurl, CURLOPT_PROXY, options.strHost.c_str());
    curl_easy_setopt(pCurl, CURLOPT_PROXYPORT, options.nPort);
    curl_easy_setopt(pCurl, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    if (options.bTunnel) curl_easy_setopt(pCurl, CURLOPT_HTTPPROXYTUNNEL, 1L);
    if (options.userPassword)
        curl_easy_setopt(pCurl, CURLOPT_PROXYUSERPWD, options.userPassword->c_str());
}
