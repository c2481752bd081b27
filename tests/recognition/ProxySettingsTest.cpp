/*
 * Writes small encrypted settings files, loads them into a ProxySettings and compares the fields
 * one by one. Loading works on an object that may already hold values, so the tests tell apart
 * fields that are filled, emptied and left alone. What happens to a field depends on whether the
 * file yields any pair at all, and the type follows a different rule from the text fields.
 */
#include <gtest/gtest.h>

#include <climits>

#include "kacommon/KaDecrypt.h"
#include "recognition/ProxySettings.h"
#include "tests/kacommon/TempDir.h"

namespace {

class ProxySettingsTest : public testing::Test {
protected:
    // `settings` after loading them from a file of `lines` written with the build's proxy key.
    ProxySettings LoadFrom(const std::vector<std::string>& lines, ProxySettings settings = {}) {
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(KaDecrypt::Vector_2_EncryptFile(lines, g_szProxyFileKey, m_strPath.c_str()));
        return LoadExisting(settings);
    }

    ProxySettings LoadExisting(ProxySettings settings) {
        settings.m_strFilePath = m_strPath;
        settings.Load();
        return settings;
    }

    // The type differs from the default 0 and no text is empty, so a field that was reset shows
    // up.
    static ProxySettings Filled() {
        ProxySettings settings;
        settings.m_nProxyType = 2;
        settings.m_strProxyIP = "ip";
        settings.m_strProxyPort = "port";
        settings.m_strProxyUserName = "user";
        settings.m_strProxyPassword = "pw";
        return settings;
    }

    CTempDir m_dir;
    // Built from m_dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::string m_strPath = m_dir.File(g_szProxyFileName);
};

TEST_F(ProxySettingsTest, FillsEveryFieldFromFile) {
    const ProxySettings settings = LoadFrom({"proxyType=1", "proxyIP=10.1.2.3", "proxyPort=3128",
                                             "proxyUserName=ann", "proxyPassword=s3cr=t"});
    EXPECT_EQ(settings.m_nProxyType, 1);
    EXPECT_EQ(settings.m_strProxyIP, "10.1.2.3");
    EXPECT_EQ(settings.m_strProxyPort, "3128");
    EXPECT_EQ(settings.m_strProxyUserName, "ann");
    EXPECT_EQ(settings.m_strProxyPassword, "s3cr=t");  // everything after the first "="
}

TEST_F(ProxySettingsTest, MissingFileOrNoPairChangesNothing) {
    // This must come before LoadFrom, which creates the file at the same path.
    const ProxySettings fromMissing = LoadExisting(Filled());
    // A line with an empty value is no pair.
    const ProxySettings fromPairless = LoadFrom({"proxyIP="}, Filled());
    for (const ProxySettings& settings : {fromMissing, fromPairless}) {
        EXPECT_EQ(settings.m_nProxyType, 2);
        EXPECT_EQ(settings.m_strProxyIP, "ip");
        EXPECT_EQ(settings.m_strProxyPort, "port");
        EXPECT_EQ(settings.m_strProxyUserName, "user");
        EXPECT_EQ(settings.m_strProxyPassword, "pw");
    }
}

TEST_F(ProxySettingsTest, AbsentTextKeysEmptyTheirFieldsAbsentTypeKeepsIt) {
    // "proxyType=" as the last line is no pair, so the type key is absent.
    const ProxySettings settings = LoadFrom({"proxyIP=10.1.2.3", "proxyType="}, Filled());
    EXPECT_EQ(settings.m_nProxyType, 2);
    EXPECT_EQ(settings.m_strProxyIP, "10.1.2.3");
    EXPECT_EQ(settings.m_strProxyPort, "");
    EXPECT_EQ(settings.m_strProxyUserName, "");
    EXPECT_EQ(settings.m_strProxyPassword, "");

    // Started from a default object, the absent type stays at 0 instead of the 2 above.
    EXPECT_EQ(LoadFrom({"proxyIP=10.1.2.3"}).m_nProxyType, 0);
}

TEST_F(ProxySettingsTest, TypeIsReadLikeAtoi) {
    // Reading stops at the first character that is no digit ("8x" gives 8), text without digits
    // gives 0, and a number too large for an int is held at INT_MAX.
    const std::pair<const char*, int> cases[] = {{"0", 0},  {"2", 2},  {"-1", -1},
                                                 {"8x", 8}, {"on", 0}, {"99999999999", INT_MAX}};
    for (const auto& [pszText, nType] : cases) {
        EXPECT_EQ(LoadFrom({std::string("proxyType=") + pszText}).m_nProxyType, nType) << pszText;
    }
}

}  // namespace
