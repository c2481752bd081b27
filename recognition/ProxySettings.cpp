#include "recognition/ProxySettings.h"

#include <map>

#include "kacommon/KaAtoi.h"
#include "kacommon/KaDecrypt.h"

ProxySettings* g_pProxySettings = nullptr;

namespace {

std::string ValueOf(const std::map<std::string, std::string>& values, const char* pszKey) {
    const auto it = values.find(pszKey);
    return it == values.end() ? std::string() : it->second;
}

}  // namespace

void ProxySettings::Load() {
    std::map<std::string, std::string> values;
    KaDecrypt::EncryptFile_2_map_string(m_strFilePath.c_str(), m_strFileKey.c_str(), '=', values);
    if (values.empty()) return;

    m_strProxyIP = ValueOf(values, "proxyIP");
    m_strProxyPort = ValueOf(values, "proxyPort");
    m_strProxyUserName = ValueOf(values, "proxyUserName");
    m_strProxyPassword = ValueOf(values, "proxyPassword");
    const std::string strType = ValueOf(values, "proxyType");
    if (!strType.empty()) m_nProxyType = KaAtoi(strType);
}
