// How the optional HTTP proxy of ProxySettings reaches a libcurl handle.
#pragma once

#include <optional>
#include <string>

#include "recognition/HttpReply.h"
#include "recognition/ProxySettings.h"

// The proxy options one request gets; everything empty when the proxy is off.
struct ProxyOptions {
    bool bEnabled = false;                    // CURLOPT_PROXYAUTH basic, CURLOPT_PROXYTYPE HTTP
    std::string strHost;                      // CURLOPT_PROXY
    long nPort = 0;                           // CURLOPT_PROXYPORT
    bool bTunnel = false;                     // CURLOPT_HTTPPROXYTUNNEL
    std::optional<std::string> userPassword;  // CURLOPT_PROXYUSERPWD, "user:password"
};

// The proxy is on when m_nProxyType is non-zero; it is always of the HTTP kind. The user
// name and password are passed only when the user name is not empty.
ProxyOptions ProxyOptionsFor(const ProxySettings& settings, bool bTunnel);

// Sets ProxyOptionsFor(*g_pProxySettings, bTunnel) on the handle; nothing without settings.
void HttpSetProxyOptions(CURL* pCurl, bool bTunnel);
