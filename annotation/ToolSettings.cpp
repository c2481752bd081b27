#include "annotation/ToolSettings.h"

#include <cstdio>
#include <vector>

#include "kacommon/ConfigDirectory.h"
#include "kacommon/FileKeys.h"
#include "kacommon/KaDecrypt.h"

ToolSettings g_toolSettings;

void ToolSettings::Load() {
    m_strPath = ConfigFilePath(g_szToolSettingsFileName);
    m_strKey = g_szToolFileKey;
    if (m_strPath.empty()) return;
    KaDecrypt::EncryptFile_2_map_int(m_strPath.c_str(), m_strKey.c_str(), '=', m_values);
}

int ToolSettings::GetInt(const char* pszKey, int nDefault) const {
    const auto it = m_values.find(pszKey);
    return it == m_values.end() ? nDefault : it->second;
}

void ToolSettings::SetInt(const char* pszKey, int nValue) {
    m_values[pszKey] = nValue;
    Save();
}

void ToolSettings::Save() const {
    if (m_values.empty() || m_strPath.empty()) return;
    std::vector<std::string> lines;
    lines.reserve(m_values.size());
    for (const auto& [strKey, nValue] : m_values) {
        char szLine[256];
        std::snprintf(szLine, sizeof szLine, "%s=%d", strKey.c_str(), nValue);
        lines.emplace_back(szLine);
    }
    KaDecrypt::Vector_2_EncryptFile(lines, m_strKey.c_str(), m_strPath.c_str());
}
