// The settings file of the tool-option panels: where it lives, what is read and what a
// choice writes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "annotation/ToolSettings.h"
#include "kacommon/FileKeys.h"
#include "kacommon/KaDecrypt.h"
#include "tests/annotation/SettingsFileFixture.h"

namespace {

using ToolSettingsTest = SettingsFileFixture;

TEST_F(ToolSettingsTest, NoFileGivesNoValuesAndTheFirstChoiceWritesOneLine) {
    ToolSettings settings;
    settings.Load();
    // Load sets the path even when there is no file; SetInt needs it to write the first choice.
    EXPECT_EQ(settings.m_strPath, SettingsPath());
    EXPECT_TRUE(settings.m_values.empty());
    EXPECT_EQ(settings.GetInt("rectangle_color", 0), 0);
    settings.SetInt("rectangle_color", 1);
    EXPECT_EQ(ReadSettingsFile(), (std::vector<std::string>{"rectangle_color=1"}));
}

TEST_F(ToolSettingsTest, EveryChoiceRewritesTheWholeMapInKeyOrder) {
    // Out of key order on purpose, so the sorted result shows that the file was rewritten and not
    // appended to.
    WriteSettingsFile({"word_font=2", "line_cudu=5", "arrow_color=3"});
    ToolSettings settings;
    settings.Load();
    EXPECT_EQ(settings.GetInt("line_cudu", 0), 5);
    settings.SetInt("curve_color", 4);
    // Choosing the same value again must leave one line for the key, not two.
    settings.SetInt("curve_color", 4);
    EXPECT_EQ(ReadSettingsFile(), (std::vector<std::string>{"arrow_color=3", "curve_color=4",
                                                            "line_cudu=5", "word_font=2"}));
}

TEST_F(ToolSettingsTest, ALongKeyIsWrittenBackWholeAndKeepsTheNextLine) {
    const std::string strLongKey(300, 'k');
    // The long line stands between two short ones, so a cut or split while reading would also
    // damage the line after it.
    WriteSettingsFile({"arrow_color=3", strLongKey + "=1", "line_color=4"});
    ToolSettings settings;
    settings.Load();
    settings.SetInt("word_font", 2);
    EXPECT_EQ(ReadSettingsFile(), (std::vector<std::string>{"arrow_color=3", strLongKey + "=1",
                                                            "line_color=4", "word_font=2"}));
    // A second object reads the rewritten file, which shows that the long line survives the way
    // back too.
    ToolSettings reread;
    reread.Load();
    EXPECT_EQ(reread.GetInt("line_color", 0), 4);
}

TEST_F(ToolSettingsTest, GarbageOrAnotherKeyReadsAsNoValues) {
    WriteRawSettingsFile(std::string("\x01\x02garbage=\xfe\r\n==5\n", 17));
    ToolSettings settings;
    settings.Load();
    EXPECT_TRUE(settings.m_values.empty());

    // A well-formed file under a different key: its 3 must not come through, and the caller's
    // default of 0 is returned.
    ASSERT_TRUE(
        KaDecrypt::Vector_2_EncryptFile({"line_color=3"}, "AbcdefghijkL", SettingsPath().c_str()));
    ToolSettings other;
    other.Load();
    EXPECT_EQ(other.GetInt("line_color", 0), 0);
}

TEST_F(ToolSettingsTest, AnUnwritableFolderLosesTheChoiceSilently) {
    ToolSettings settings;
    settings.Load();
    // Changed after Load, which sets the path itself. The folder does not exist, so the write
    // fails, but the value stays in memory and GetInt still returns 3.
    settings.m_strPath = SettingsPath() + ".missing/" + g_szToolSettingsFileName;
    settings.SetInt("line_color", 3);
    EXPECT_EQ(settings.GetInt("line_color", 0), 3);
}

}  // namespace
