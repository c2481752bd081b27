// The optional HTTP proxy for the recognition and translation requests, read once at
// start-up from a scrambled key=value file and read-only afterwards.
#pragma once

#include <string>

#include "kacommon/FileKeys.h"

// Name of the proxy file inside the program's configuration directory.
inline constexpr char g_szProxyFileName[] = "ProxyConfig.ini";

struct ProxySettings {
    int m_nProxyType = 0;  // non-zero turns the proxy on; it is always an HTTP proxy
    std::string m_strProxyIP;
    std::string m_strProxyPort;
    std::string m_strProxyUserName;
    std::string m_strProxyPassword;  // a secret: never logged or shown
    std::string m_strFilePath;       // full path, filled in by start-up
    std::string m_strFileKey = g_szProxyFileKey;

    // Fills the fields from the file at m_strFilePath. A missing file, one that is not
    // private (OpenPrivateFile: it is refused aloud), or one without a single pair, changes
    // nothing.
    void Load();
};

// The process's settings object, owned by start-up; null before start-up has made it.
extern ProxySettings* g_pProxySettings;
