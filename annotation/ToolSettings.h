// ToolSettings: the width level and swatch last chosen in each tool-option panel, kept
// across runs in the scrambled file WndConfig_Shot.ini of the configuration directory.
// The file is read once, by the first overlay of a run, and rewritten whole at every
// choice. Keys and what the panels accept when reading them:
//   rectangle_cudu ellipse_cudu arrow_cudu line_cudu curve_cudu word_font   level 1 or 2
//   rectangle_color ellipse_color arrow_color line_color curve_color word_color  1 to 9
// Anything else stored (an out-of-range value, an unknown key) is kept and written back.
#pragma once

#include <map>
#include <string>

// Name of the settings file inside the program's configuration directory.
inline constexpr char g_szToolSettingsFileName[] = "WndConfig_Shot.ini";

class ToolSettings {
public:
    // Sets the path (ConfigFilePath of the file name) and the key, then adds the file's
    // pairs to m_values. A missing, unreadable or damaged file adds nothing.
    void Load();
    // The value stored under pszKey, or nDefault.
    int GetInt(const char* pszKey, int nDefault) const;
    // Stores nValue under pszKey and rewrites the file (Save).
    void SetInt(const char* pszKey, int nValue);
    // Writes every entry as "key=value" in key order; nothing when there are none. A file
    // that cannot be written is silently left as it was: the choice holds for this run.
    void Save() const;

    std::string m_strPath;  // empty: the directory is unknown and nothing is read or written
    std::string m_strKey;
    std::map<std::string, int> m_values;
};

// The process's tool settings.
extern ToolSettings g_toolSettings;
