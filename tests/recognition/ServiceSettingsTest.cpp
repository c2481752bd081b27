/*
 * Checks how the service settings are put together: built-in defaults, then the values of the
 * file, then the TESSEL_* environment variables on top. The fixture gives each test its own
 * directory and an environment without those variables, so the outcome does not depend on the
 * machine. Refusals are checked from two sides: the setting stays at its default, and the message
 * on stderr names the cause without repeating the value. The writing test closes the circle by
 * loading what it wrote, which passes through the same permission check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "recognition/ServiceSettings.h"
#include "tests/kacommon/TempDir.h"

namespace {

// Sets an environment variable for one test and puts the old state back.
class CScopedVariable {
public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // no longer be valid after setenv or unsetenv.
    CScopedVariable(const char* pszName, const char* pszValue) : m_strName(pszName) {
        if (const char* pszOld = std::getenv(pszName)) m_old = pszOld;
        if (pszValue)
            setenv(pszName, pszValue, 1);
        else
            unsetenv(pszName);
    }
    // A variable that did not exist is removed again, not set to an empty text: the two differ for
    // the settings, where an empty variable still overrides the file.
    ~CScopedVariable() {
        if (m_old)
            setenv(m_strName.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_strName.c_str());
    }

private:
    std::string m_strName;
    // No value means that the variable was not set before.
    std::optional<std::string> m_old;
};

// A setting that gains a new TESSEL_* variable needs an entry in m_vars too, or a value from the
// developer's shell could change the results. A variable set inside a test is put back before the
// fixture's own are, since locals end before the fixture does.
class ServiceSettingsTest : public testing::Test {
protected:
    // chmod after writing gives exactly the mode asked for, whatever the umask is, and also when
    // the file already existed.
    void Write(const std::string& strText, mode_t mode) {
        WriteBytes(m_strPath, strText);
        chmod(m_strPath.c_str(), mode);
    }

    CTempDir m_dir;
    std::string m_strPath = m_dir.File(g_szServicesFileName);
    // The tests start from no TESSEL_* variables at all.
    CScopedVariable m_vars[10] = {
        {"TESSEL_OCR_HOST", nullptr},        {"TESSEL_OCR_KEY", nullptr},
        {"TESSEL_OCR_API_VERSION", nullptr}, {"TESSEL_TRANSLATOR_HOST", nullptr},
        {"TESSEL_TRANSLATOR_KEY", nullptr},  {"TESSEL_TRANSLATOR_REGION", nullptr},
        {"TESSEL_WEB_SEARCH_HOST", nullptr}, {"TESSEL_DNS_SERVERS", nullptr},
        {"TESSEL_TIMEOUT", nullptr},         {"TESSEL_CA_FILE", nullptr},
    };
};

TEST_F(ServiceSettingsTest, DefaultsWithoutFileOrVariables) {
    const ServiceSettings settings = LoadServiceSettings(m_strPath);
    EXPECT_EQ(settings.m_strOcrHost, "");
    EXPECT_EQ(settings.m_strOcrKey, "");
    EXPECT_FALSE(settings.HasOcrService());
    EXPECT_EQ(settings.m_strOcrApiVersion, "2023-02-01-preview");
    // The default API version has pages in its reply; the 2023-10-01 version in the next test has
    // not.
    EXPECT_TRUE(settings.OcrReplyHasPages());
    EXPECT_EQ(settings.m_strTranslatorRegion, "japanwest");
    EXPECT_EQ(settings.m_nTimeout, 3);
    EXPECT_EQ(settings.m_strCaFile, "");
}

TEST_F(ServiceSettingsTest, FileValuesAndVariablesOverThem) {
    // Besides plain pairs the text holds what must be tolerated: a comment, blanks around key and
    // value, a CRLF line end, an empty line, an unknown key and a line without "=".
    Write(
        "# services\n ocrHost = vision.example.com "
        "\nocrKey=0123abcd\r\n\nocrApiVersion=2023-10-01\n"
        "translatorRegion=westeurope\ntimeout=7\nunknown=1\nno separator\n",
        0600);
    ServiceSettings settings = LoadServiceSettings(m_strPath);
    EXPECT_EQ(settings.m_strOcrHost, "vision.example.com");
    EXPECT_EQ(settings.m_strOcrKey, "0123abcd");
    EXPECT_TRUE(settings.HasOcrService());
    EXPECT_FALSE(settings.OcrReplyHasPages());
    EXPECT_EQ(settings.m_strTranslatorRegion, "westeurope");
    EXPECT_EQ(settings.m_nTimeout, 7);

    CScopedVariable host("TESSEL_OCR_HOST", "other.example.com");
    CScopedVariable key("TESSEL_OCR_KEY", "");  // set but empty: recognition goes offline
    CScopedVariable timeout("TESSEL_TIMEOUT", "12");
    // The file is unchanged, so the region, which has no variable, must still come from it.
    settings = LoadServiceSettings(m_strPath);
    EXPECT_EQ(settings.m_strOcrHost, "other.example.com");
    EXPECT_FALSE(settings.HasOcrService());
    EXPECT_EQ(settings.m_nTimeout, 12);
    EXPECT_EQ(settings.m_strTranslatorRegion, "westeurope");
}

TEST_F(ServiceSettingsTest, BadTimeoutsAreIgnored) {
    // Only a whole number within range counts: 0 and -3 are too small, 99999 is too large, and
    // "2s" and "1.5" are not read as far as their digits go. The default 3 remains.
    for (const char* pszValue : {"0", "-3", "2s", "", "99999", "1.5"}) {
        Write(std::string("timeout=") + pszValue + "\n", 0600);
        EXPECT_EQ(LoadServiceSettings(m_strPath).m_nTimeout, 3) << pszValue;
    }
}

TEST_F(ServiceSettingsTest, FileOthersMayReadIsRefusedAloud) {
    // Write permission alone is enough for a refusal, as 0620 and 0602 show.
    for (const mode_t mode : {0644, 0640, 0604, 0620, 0602}) {
        Write("ocrKey=secret-key-value\n", mode);
        testing::internal::CaptureStderr();
        const ServiceSettings settings = LoadServiceSettings(m_strPath);
        const std::string strError = testing::internal::GetCapturedStderr();
        EXPECT_EQ(settings.m_strOcrKey, "") << std::oct << mode;
        EXPECT_NE(strError.find(m_strPath), std::string::npos);
        EXPECT_NE(strError.find("chmod 600"), std::string::npos);
        EXPECT_EQ(strError.find("secret-key-value"), std::string::npos);
    }
    // Read-only for the owner is private enough. It comes last because a file without write
    // permission might not let a further Write through.
    Write("ocrKey=secret-key-value\n", 0400);
    EXPECT_EQ(LoadServiceSettings(m_strPath).m_strOcrKey, "secret-key-value");
}

TEST_F(ServiceSettingsTest, ValuesWithControlCharactersAreRefusedAloud) {
    // A line break in a key or host would end its header line and start another one.
    struct Case {
        const char* pszVariable;  // null: the value comes from the file
        // The message must name this key even when the value came from the variable.
        const char* pszKey;
        std::string strValue;
        std::string ServiceSettings::*pField;
        const char* pszKept;  // what the setting is afterwards
    };
    // A "\n" can only be tried through a variable, since in the file it would end the entry and
    // leave a clean value. The file cases therefore use other control characters, such as a lone
    // "\r" or a tab.
    const Case cases[] = {
        {"TESSEL_OCR_KEY", "ocrKey", "k\r\nX-Injected: yes", &ServiceSettings::m_strOcrKey, ""},
        {nullptr, "ocrKey", "k\rX-Injected: yes", &ServiceSettings::m_strOcrKey, ""},
        {"TESSEL_TRANSLATOR_KEY", "translatorKey", "k\nX-Injected: yes",
         &ServiceSettings::m_strTranslatorKey, ""},
        {nullptr, "translatorRegion", "west\x01europe", &ServiceSettings::m_strTranslatorRegion,
         "japanwest"},
        {"TESSEL_OCR_HOST", "ocrHost", "vision.example.com\r\nX-Injected: yes",
         &ServiceSettings::m_strOcrHost, ""},
        {nullptr, "translatorHost", "a.example.com\tb", &ServiceSettings::m_strTranslatorHost,
         "api.cognitive.microsofttranslator.com"},
        {"TESSEL_OCR_API_VERSION", "ocrApiVersion", "2023-10-01\x7f",
         &ServiceSettings::m_strOcrApiVersion, "2023-02-01-preview"},
        {"TESSEL_WEB_SEARCH_HOST", "webSearchHost", "www.example.com\nX-Injected: yes",
         &ServiceSettings::m_strWebSearchHost, "www.bing.com"},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the variable is put back before the next case; it
        // stays empty when the value comes from the file.
        std::optional<CScopedVariable> variable;
        if (c.pszVariable) {
            // Empties the file of the pass before, so that the variable is the only source and a
            // refusal leaves the default.
            Write("", 0600);
            variable.emplace(c.pszVariable, c.strValue.c_str());
        } else {
            Write(std::string(c.pszKey) + "=" + c.strValue + "\n", 0600);
        }
        testing::internal::CaptureStderr();
        const ServiceSettings settings = LoadServiceSettings(m_strPath);
        const std::string strError = testing::internal::GetCapturedStderr();
        EXPECT_EQ(settings.*c.pField, c.pszKept) << c.pszKey;
        EXPECT_NE(strError.find(c.pszKey), std::string::npos) << c.pszKey << ": " << strError;
        EXPECT_NE(strError.find("control character"), std::string::npos) << strError;
        EXPECT_EQ(strError.find("X-Injected"), std::string::npos) << strError;
    }
}

TEST_F(ServiceSettingsTest, WrittenFileIsPrivateAndReadsBack) {
    ServiceSettings settings;
    settings.m_strOcrHost = "vision.example.com";
    settings.m_strOcrKey = "k1";
    settings.m_strTranslatorKey = "k2";
    settings.m_nTimeout = 9;
    ASSERT_TRUE(WriteServicesFile(m_strPath, settings));
    struct stat info {};
    ASSERT_EQ(stat(m_strPath.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode holds as well.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // An existing file others could read is made private before the keys go in.
    Write("old\n", 0644);
    ASSERT_TRUE(WriteServicesFile(m_strPath, settings));
    ASSERT_EQ(stat(m_strPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Loading refuses a file that others may read, so this also fails if the mode is too wide.
    const ServiceSettings back = LoadServiceSettings(m_strPath);
    EXPECT_EQ(back.m_strOcrHost, "vision.example.com");
    EXPECT_EQ(back.m_strOcrKey, "k1");
    EXPECT_EQ(back.m_strTranslatorKey, "k2");
    EXPECT_EQ(back.m_nTimeout, 9);
}

// On POSIX systems a directory can be opened for reading, so a successful open does not prove that
// there is a file.
TEST_F(ServiceSettingsTest, DirectoryInPlaceOfTheFileIsRefused) {
    std::filesystem::create_directory(m_strPath);
    testing::internal::CaptureStderr();
    std::map<std::string, std::string> values;
    EXPECT_FALSE(ReadServicesFile(m_strPath, values));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
}

}  // namespace
