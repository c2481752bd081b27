#include "annotation/ToolSettings.h"

#include <string>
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
    // Whole lines, however long a key read from the file is: a line cut before its "="
    // would run into the next one when read back.
    for (const auto& [strKey, nValue] : m_values)
        lines.push_back(strKey + "=" + std::to_string(nValue));
    KaDecrypt::Vector_2_EncryptFile(lines, m_strKey.c_str(), m_strPath.c_str());
}
