// Tests that read and write the tool settings file: XDG_CONFIG_HOME points at a fresh
// folder for each test, and the file's plain lines can be written and read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "annotation/ToolSettings.h"
#include "kacommon/FileKeys.h"
#include "kacommon/KaDecrypt.h"
#include "tests/kacommon/TempDir.h"

class SettingsFileFixture : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old) m_strOldConfig = old;
        m_bHadConfig = old != nullptr;
        setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        std::filesystem::create_directories(m_dir.File("config/tesselshot"));
    }
    void TearDown() override {
        if (m_bHadConfig)
            setenv("XDG_CONFIG_HOME", m_strOldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    std::string SettingsPath() const {
        return m_dir.File("config/tesselshot/") + g_szToolSettingsFileName;
    }
    void WriteSettingsFile(const std::vector<std::string>& lines) const {
        ASSERT_TRUE(
            KaDecrypt::Vector_2_EncryptFile(lines, g_szToolFileKey, SettingsPath().c_str()));
    }
    void WriteRawSettingsFile(const std::string& bytes) const { WriteBytes(SettingsPath(), bytes); }
    // The file's lines as the program wrote them: its bytes must be exactly those of the
    // lines its pairs make, so a line of any other form fails the comparison.
    std::vector<std::string> ReadSettingsFile() const {
        std::map<std::string, std::string> pairs;
        KaDecrypt::EncryptFile_2_map_string(SettingsPath().c_str(), g_szToolFileKey, '=', pairs);
        std::vector<std::string> lines;
        for (const auto& [key, value] : pairs) lines.push_back(key + "=" + value);
        const std::string check = m_dir.File("check.ini");
        KaDecrypt::Vector_2_EncryptFile(lines, g_szToolFileKey, check.c_str());
        EXPECT_EQ(ReadBytes(SettingsPath()), ReadBytes(check)) << "the file holds other lines";
        return lines;
    }

private:
    CTempDir m_dir;
    std::string m_strOldConfig;
    bool m_bHadConfig = false;
};
