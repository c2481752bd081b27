// A file of the fuzzing process's own for the readers that take a path: written anew for
// each input, in a folder made once and removed when the process ends.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class CFuzzTempDir {
public:
    CFuzzTempDir() {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "tessel-fuzz-XXXXXX").string();
        if (mkdtemp(strTemplate.data()) == nullptr) std::abort();
        m_path = strTemplate;
    }
    ~CFuzzTempDir() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    std::string File(const char* pszName) const { return (m_path / pszName).string(); }

private:
    std::filesystem::path m_path;
};

inline void WriteFuzzFile(const std::string& strPath, const std::uint8_t* pData,
                          std::size_t nSize) {
    std::ofstream(strPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pData), std::streamsize(nSize));
}
