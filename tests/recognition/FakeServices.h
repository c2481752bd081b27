// The local stand-ins for the two web services (fake_services.py): an HTTPS server on
// 127.0.0.1 (also named localhost) with a certificate from a test CA made for this run
// with openssl, and a CONNECT proxy that wants user "ann" with password "s3cr:et". Started
// by a test suite, killed when it goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "recognition/ServiceSettings.h"
#include "tests/kacommon/TempDir.h"

inline constexpr char g_szProxyUser[] = "ann";
inline constexpr char g_szProxyPassword[] = "s3cr:et";

class CFakeServices {
public:
    // Makes the CA and the server certificate, starts the server and waits until it listens.
    CFakeServices();
    ~CFakeServices();
    CFakeServices(const CFakeServices&) = delete;
    CFakeServices& operator=(const CFakeServices&) = delete;

    bool IsRunning() const { return m_nHttpsPort != 0; }
    int HttpsPort() const { return m_nHttpsPort; }
    int ProxyPort() const { return m_nProxyPort; }
    const std::string& CaFile() const { return m_strCaFile; }
    // The tunnels the proxy opened so far, one "CONNECT host:port" each.
    std::vector<std::string> ProxyLog() const;
    // The requests of the "hang" case that reached the server and hang there, by path.
    std::vector<std::string> HungRequests() const;
    // Waits until more than nSeen requests hang there; false after nTimeoutMs.
    bool WaitForHungRequests(std::size_t nSeen, int nTimeoutMs) const;
    // The requests the server got so far, one "host path key" each.
    std::vector<std::string> RequestLog() const;

    // Settings that reach this server for both services, trusting the test CA, with a
    // time-out of nTimeout seconds; the recognition and translation keys name the cases.
    ServiceSettings Settings(const std::string& strOcrCase, const std::string& strTranslateCase,
                             int nTimeout = 1) const;

private:
    CTempDir m_dir;
    std::string m_strCaFile;
    pid_t m_pid = -1;
    int m_nHttpsPort = 0;
    int m_nProxyPort = 0;
};

// Runs argv directly (no shell) with its output discarded; its exit status, or -1.
int RunQuietly(const std::vector<std::string>& argv);
