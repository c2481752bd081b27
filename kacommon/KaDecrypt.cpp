#include "kacommon/KaDecrypt.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "kacommon/KaAtoi.h"

namespace {

constexpr int kLineFeed = 0x0A;
constexpr int kCarriageReturn = 0x0D;
constexpr int kEndOfFileMark = 0x1A;  // Ctrl+Z: a text-mode file ends here

struct FileCloser {
    void operator()(FILE* pFile) const { std::fclose(pFile); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr OpenBinary(const char* pszPath, const char* pszMode) {
    return FilePtr(std::fopen(pszPath, pszMode));
}

// One byte of the scramble; the same function scrambles and unscrambles. XOR with the key
// byte, except where that would give 0x00, 0x1A or 0xFF: then the byte stays as it is, so
// a scrambled byte never ends a text-mode file or reads as EOF.
unsigned char Scramble(unsigned char byte, unsigned char keyByte) {
    const unsigned char x = byte ^ keyByte;
    return (x == 0x00 || x == kEndOfFileMark || x == 0xFF) ? byte : x;
}

// Text-mode reading done by hand: CR LF on disk yields LF, a CR followed by anything else
// is itself, and 0x1A ends the file (it is pushed back, so every later read also ends).
// Returns the next stored byte or EOF.
int GetStoredByte(FILE* pFile) {
    const int c = std::fgetc(pFile);
    if (c == kEndOfFileMark) {
        std::ungetc(c, pFile);
        return EOF;
    }
    if (c != kCarriageReturn) return c;
    const int next = std::fgetc(pFile);
    if (next == kLineFeed) return kLineFeed;
    if (next != EOF) std::ungetc(next, pFile);
    return kCarriageReturn;
}

// Text-mode writing done by hand: a stored LF goes to disk as CR LF.
void PutStoredByte(unsigned char byte, FILE* pFile) {
    if (byte == kLineFeed) std::fputc(kCarriageReturn, pFile);
    std::fputc(byte, pFile);
}

bool IsUsableKey(const char* pszKey) {
    return pszKey != nullptr && pszKey[0] != '\0';
}

// Splits the unscrambled bytes into key and value texts and hands each finished pair
// (both texts non-empty) to onPair. A line end with an empty key or value keeps both texts
// and the state, so the next line continues them. The key position runs over the whole
// file, counting stored bytes.
template <typename OnPair>
bool ReadPairs(const char* pszPath, const char* pszKey, char cSeparator, OnPair onPair) {
    if (pszPath == nullptr || !IsUsableKey(pszKey)) return false;
    FilePtr file = OpenBinary(pszPath, "rb");
    if (!file) return false;

    const size_t nKeyLength = std::strlen(pszKey);
    size_t nKeyPos = 0;
    std::string strKey;
    std::string strValue;
    bool bInValue = false;
    for (;;) {
        const int c = GetStoredByte(file.get());
        if (c == EOF || c == 0xFF) {
            if (!strKey.empty() && !strValue.empty()) onPair(strKey, strValue);
            break;
        }
        const unsigned char keyByte = static_cast<unsigned char>(pszKey[nKeyPos]);
        const char p = static_cast<char>(Scramble(static_cast<unsigned char>(c), keyByte));
        if (p == kLineFeed) {
            if (!strKey.empty() && !strValue.empty()) {
                onPair(strKey, strValue);
                strKey.clear();
                strValue.clear();
                bInValue = false;
            }
        } else if (p == cSeparator) {
            bInValue = true;
        } else {
            (bInValue ? strValue : strKey) += p;
        }
        nKeyPos = (nKeyPos + 1) % nKeyLength;
    }
    return true;
}

bool IsAllDigits(const std::string& strText) {
    for (char c : strText) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

namespace KaDecrypt {

bool EncryptFile_2_map_string(const char* pszPath, const char* pszKey, char cSeparator,
                              std::map<std::string, std::string>& mapOut) {
    return ReadPairs(pszPath, pszKey, cSeparator,
                     [&](const std::string& strKey, const std::string& strValue) {
                         mapOut.emplace(strKey, strValue);
                     });
}

void EncryptFile_2_map_int(const char* pszPath, const char* pszKey, char cSeparator,
                           std::map<std::string, int>& mapOut) {
    ReadPairs(pszPath, pszKey, cSeparator,
              [&](const std::string& strKey, const std::string& strValue) {
                  if (IsAllDigits(strValue)) mapOut.emplace(strKey, KaAtoi(strValue));
              });
}

bool Vector_2_EncryptFile(const std::vector<std::string>& lines, const char* pszKey,
                          const char* pszPath) {
    if (pszPath == nullptr || !IsUsableKey(pszKey)) return false;
    FilePtr file = OpenBinary(pszPath, "wb");
    if (!file) return false;

    const size_t nKeyLength = std::strlen(pszKey);
    size_t nKeyPos = 0;
    auto put = [&](unsigned char byte) {
        PutStoredByte(Scramble(byte, static_cast<unsigned char>(pszKey[nKeyPos])), file.get());
        nKeyPos = (nKeyPos + 1) % nKeyLength;
    };
    for (const std::string& strLine : lines) {
        for (const char* pc = strLine.c_str(); *pc != '\0'; ++pc) {
            put(static_cast<unsigned char>(*pc));
        }
        put(kLineFeed);
    }
    return true;
}

}  // namespace KaDecrypt
