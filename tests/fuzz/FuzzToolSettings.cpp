// The tool settings on any file: loading never faults, and what was loaded is saved and
// loaded back unchanged. The first byte chooses how the rest becomes the file: odd, the
// bytes as they are on disk; even, plain lines scrambled with the program's key (so the
// seeds do not depend on the key a build was made with).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "annotation/ToolSettings.h"
#include "kacommon/ConfigDirectory.h"
#include "kacommon/FileKeys.h"
#include "kacommon/KaDecrypt.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzTempFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    static const CFuzzTempDir s_dir;
    static const bool s_bConfigHome = (setenv("XDG_CONFIG_HOME", s_dir.File("").c_str(), 1),
                                       std::filesystem::create_directory(s_dir.File("tesselshot")));
    (void)s_bConfigHome;
    if (nSize == 0) return 0;
    static const std::string s_strPath = ConfigFilePath(g_szToolSettingsFileName);
    const std::string& strPath = s_strPath;
    if (pData[0] & 1) {
        WriteFuzzFile(strPath, pData + 1, nSize - 1);
    } else {
        std::vector<std::string> lines(1);
        for (std::size_t i = 1; i < nSize; ++i) {
            if (pData[i] == '\n')
                lines.emplace_back();
            else
                lines.back() += char(pData[i]);
        }
        FUZZ_CHECK(KaDecrypt::Vector_2_EncryptFile(lines, g_szToolFileKey, strPath.c_str()));
    }

    ToolSettings loaded;
    loaded.Load();
    FUZZ_CHECK(loaded.m_strPath == strPath);
    FUZZ_CHECK(strPath.rfind(s_dir.File(""), 0) == 0);
    loaded.Save();
    ToolSettings reloaded;
    reloaded.Load();
    FUZZ_CHECK(reloaded.m_values == loaded.m_values);
    return 0;
}
