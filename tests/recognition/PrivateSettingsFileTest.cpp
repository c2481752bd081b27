// Both settings files that hold secrets (services.ini with the service keys,
// ProxyConfig.ini with the proxy password) are read only when they are private.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "kacommon/KaDecrypt.h"
#include "recognition/ProxySettings.h"
#include "recognition/ServiceSettings.h"
#include "tests/kacommon/TempDir.h"

namespace {

constexpr char kSecret[] = "secret-value-42";

struct SecretFile {
    const char* pszName;
    std::function<void(const std::string& strPath)> write;
    // The secret as read back from the file at strPath; empty when it was not read.
    std::function<std::string(const std::string& strPath)> read;
};

const SecretFile kFiles[] = {
    {g_szServicesFileName,
     [](const std::string& strPath) {
         WriteBytes(strPath, std::string("ocrKey=") + kSecret + "\n");
     },
     [](const std::string& strPath) {
         std::map<std::string, std::string> values;
         ReadServicesFile(strPath, values);
         return values["ocrKey"];
     }},
    {g_szProxyFileName,
     [](const std::string& strPath) {
         KaDecrypt::Vector_2_EncryptFile({"proxyType=1", std::string("proxyPassword=") + kSecret},
                                         g_szProxyFileKey, strPath.c_str());
     },
     [](const std::string& strPath) {
         ProxySettings settings;
         settings.m_strFilePath = strPath;
         settings.Load();
         return settings.m_strProxyPassword;
     }},
};

struct Case {
    const char* pszName;
    mode_t mode;
    bool bOtherOwner;
    const char* pszReason;  // in the message; null: the file is read
};

const Case kCases[] = {
    {"private", 0600, false, nullptr},
    {"read-only private", 0400, false, nullptr},
    {"group may read", 0640, false, "chmod 600"},
    {"others may read", 0604, false, "chmod 600"},
    {"group may write", 0620, false, "chmod 600"},
    {"others may write", 0602, false, "chmod 600"},
    {"another user's", 0600, true, "belongs to another user"},
};

TEST(PrivateSettingsFile, OnlyAPrivateFileOfOurOwnIsReadAndARefusalIsSaidAloud) {
    // The suite may run as root, who can read any file: the owner is checked all the same.
    const uid_t nOtherUser = geteuid() == 65534 ? 65533 : 65534;
    for (const SecretFile& file : kFiles) {
        for (const Case& c : kCases) {
            CTempDir dir;
            const std::string strPath = dir.File(file.pszName);
            file.write(strPath);
            ASSERT_EQ(chmod(strPath.c_str(), c.mode), 0);
            if (c.bOtherOwner && geteuid() != 0) continue;  // only root can give a file away
            if (c.bOtherOwner) {
                ASSERT_EQ(chown(strPath.c_str(), nOtherUser, nOtherUser), 0);
            }
            testing::internal::CaptureStderr();
            const std::string strRead = file.read(strPath);
            const std::string strError = testing::internal::GetCapturedStderr();
            const std::string strWhat = std::string(file.pszName) + ", " + c.pszName;
            if (!c.pszReason) {
                EXPECT_EQ(strRead, kSecret) << strWhat;
                EXPECT_EQ(strError, "") << strWhat;
                continue;
            }
            EXPECT_EQ(strRead, "") << strWhat;
            EXPECT_NE(strError.find(strPath), std::string::npos) << strWhat << ": " << strError;
            EXPECT_NE(strError.find(c.pszReason), std::string::npos) << strWhat << ": " << strError;
            EXPECT_EQ(strError.find(kSecret), std::string::npos) << strWhat;
        }
    }
}

}  // namespace
