#include "kacommon/KaDecrypt.h"
#include "kacommon/SafeFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "kacommon/KaAtoi.h"

namespace {

constexpr int kLineFeed = 0x0A;
constexpr int kCarriageReturn = 0x0D;
constexpr int kEndOfFileMark = 0x1A;  // Ctrl+Z: a text-mode file ends here

// The stored bytes of a settings file, read whole. Only a regular file of at most
// kMaxFileBytes is read: a FIFO put in its place would block the program for ever, and a
// link to a device such as /dev/zero would never end. Empty optional: not readable.
std::optional<std::string> ReadSmallRegularFile(const char* pszPath) {
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    const int fd = ::open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string strBytes;
    struct stat info {};
    bool bOk = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
               info.st_size <= KaDecrypt::kMaxFileBytes;
    while (bOk) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            bOk = n == 0;
            break;
        }
        strBytes.append(buffer, std::size_t(n));
        // The file may have grown since it was measured.
        if (strBytes.size() > std::size_t(KaDecrypt::kMaxFileBytes)) bOk = false;
    }
    ::close(fd);
    if (!bOk) return std::nullopt;
    return strBytes;
}

// Reads stored bytes from what is on disk, doing text-mode reading by hand: CR LF yields
// LF, a CR followed by anything else is itself, and 0x1A ends the file (every later read
// also ends).
class StoredBytes {
public:
    explicit StoredBytes(const std::string& strDisk) : m_strDisk(strDisk) {}
    // The next stored byte, or EOF.
    int Next() {
        if (m_nPos >= m_strDisk.size()) return EOF;
        const int c = static_cast<unsigned char>(m_strDisk[m_nPos]);
        if (c == kEndOfFileMark) return EOF;
        ++m_nPos;
        if (c == kCarriageReturn && m_nPos < m_strDisk.size() && m_strDisk[m_nPos] == kLineFeed) {
            ++m_nPos;
            return kLineFeed;
        }
        return c;
    }

private:
    const std::string& m_strDisk;
    std::size_t m_nPos = 0;
};

// One byte of the scramble; the same function scrambles and unscrambles. XOR with the key
// byte, except where that would give 0x00, 0x1A or 0xFF: then the byte stays as it is, so
// a scrambled byte never ends a text-mode file or reads as EOF.
unsigned char Scramble(unsigned char byte, unsigned char keyByte) {
    const unsigned char x = byte ^ keyByte;
    return (x == 0x00 || x == kEndOfFileMark || x == 0xFF) ? byte : x;
}

// Text-mode writing done by hand: a stored LF goes to disk as CR LF.
void PutStoredByte(unsigned char byte, std::string& strDisk) {
    if (byte == kLineFeed) strDisk += char(kCarriageReturn);
    strDisk += char(byte);
}

// Replaces the file at strPath by one holding strBytes, never leaving a half-written file.
// The file is its owner's alone (mode 0600): the proxy settings can hold a password.
bool ReplaceFile(const std::string& strPath, const std::string& strBytes) {
    std::string strError;
    return WriteFileSafely(
        strPath,
        std::span(reinterpret_cast<const std::uint8_t*>(strBytes.data()), strBytes.size()),
        strError, FileAccess::OwnerOnly);
}

bool IsUsableKey(const char* pszKey) {
    return pszKey != nullptr && pszKey[0] != '\0';
}

// Splits the unscrambled bytes into key and value texts at the first separator of a line
// and hands each finished pair (both texts non-empty) to onPair. A line end with an empty
// key or value keeps both texts and the state, so the next line continues them. The key
// position runs over the whole file, counting stored bytes.
template <typename OnPair>
bool ReadPairs(const char* pszPath, const char* pszKey, char cSeparator, OnPair onPair) {
    if (pszPath == nullptr || !IsUsableKey(pszKey)) return false;
    const std::optional<std::string> disk = ReadSmallRegularFile(pszPath);
    if (!disk) return false;
    StoredBytes file(*disk);

    const size_t nKeyLength = std::strlen(pszKey);
    size_t nKeyPos = 0;
    std::string strKey;
    std::string strValue;
    bool bInValue = false;
    for (;;) {
        const int c = file.Next();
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
        } else if (p == cSeparator && !bInValue) {
            // The first separator ends the key; later ones are part of the value (a
            // password may hold "=").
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
    std::string strDisk;
    const size_t nKeyLength = std::strlen(pszKey);
    size_t nKeyPos = 0;
    auto put = [&](unsigned char byte) {
        PutStoredByte(Scramble(byte, static_cast<unsigned char>(pszKey[nKeyPos])), strDisk);
        nKeyPos = (nKeyPos + 1) % nKeyLength;
    };
    for (const std::string& strLine : lines) {
        for (const char* pc = strLine.c_str(); *pc != '\0'; ++pc) {
            put(static_cast<unsigned char>(*pc));
        }
        put(kLineFeed);
    }
    return ReplaceFile(pszPath, strDisk);
}

}  // namespace KaDecrypt
