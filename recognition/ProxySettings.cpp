#include "recognition/ProxySettings.h"

#include <unistd.h>

#include <map>

#include "kacommon/KaAtoi.h"
#include "kacommon/KaDecrypt.h"
#include "kacommon/PrivateFile.h"

ProxySettings* g_pProxySettings = nullptr;

namespace {

std::string ValueOf(const std::map<std::string, std::string>& values, const char* pszKey) {
    const auto it = values.find(pszKey);
    return it == values.end() ? std::string() : it->second;
}

}  // namespace

void ProxySettings::Load() {
    // The file may hold the proxy password: only a private one is read, and the reader
    // reopens the very file that was checked, through its descriptor.
    const int fd = OpenPrivateFile(m_strFilePath);
    if (fd < 0) return;
    const std::string strCheckedFile = "/proc/self/fd/" + std::to_string(fd);
    std::map<std::string, std::string> values;
    KaDecrypt::EncryptFile_2_map_string(strCheckedFile.c_str(), m_strFileKey.c_str(), '=', values);
    close(fd);
    if (values.empty()) return;

    m_strProxyIP = ValueOf(values, "proxyIP");
    m_strProxyPort = ValueOf(values, "proxyPort");
    m_strProxyUserName = ValueOf(values, "proxyUserName");
    m_strProxyPassword = ValueOf(values, "proxyPassword");
    const std::string strType = ValueOf(values, "proxyType");
    if (!strType.empty()) m_nProxyType = KaAtoi(strType);
}
