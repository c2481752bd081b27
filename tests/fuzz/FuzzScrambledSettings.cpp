// The scrambled key=value readers on any file: no fault, the integer reader finds no key
// the string reader does not, and what the string reader found is written and read back
// unchanged.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kacommon/KaDecrypt.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzTempFile.h"

namespace {

constexpr char kKey[] = "FuzzingKey";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    static const CFuzzTempDir s_dir;
    static const std::string s_strFile = s_dir.File("settings.ini");
    static const std::string s_strCopy = s_dir.File("copy.ini");
    WriteFuzzFile(s_strFile, pData, nSize);

    std::map<std::string, std::string> strings;
    FUZZ_CHECK(KaDecrypt::EncryptFile_2_map_string(s_strFile.c_str(), kKey, '=', strings));
    std::map<std::string, int> ints;
    KaDecrypt::EncryptFile_2_map_int(s_strFile.c_str(), kKey, '=', ints);
    // The first all-digit value of a key may come after its first value of another kind,
    // so only the keys are common to both.
    for (const auto& [strKey, nValue] : ints) FUZZ_CHECK(strings.count(strKey) == 1);

    std::vector<std::string> lines;
    for (const auto& [strKey, strValue] : strings) lines.push_back(strKey + "=" + strValue);
    FUZZ_CHECK(KaDecrypt::Vector_2_EncryptFile(lines, kKey, s_strCopy.c_str()));
    std::map<std::string, std::string> reread;
    FUZZ_CHECK(KaDecrypt::EncryptFile_2_map_string(s_strCopy.c_str(), kKey, '=', reread));
    FUZZ_CHECK(reread == strings);
    return 0;
}
