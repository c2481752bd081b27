// Settings files made of key=value lines whose bytes are scrambled with a fixed key of
// ASCII letters, so that they cannot be read or edited as plain text. Line ends are stored
// CR LF on disk on every platform, so a file moves between systems unchanged.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace KaDecrypt {

// The largest settings file read, in bytes; the program's own are a few hundred.
inline constexpr long kMaxFileBytes = 1 << 20;

// Adds every key/value pair of the file to mapOut (an existing key keeps its value). A
// value is everything after the first separator of its line, separators included.
// False when pszPath or pszKey is null, the key is empty, or the file does not open or is
// not a regular file of at most kMaxFileBytes (a FIFO, a device, a directory).
bool EncryptFile_2_map_string(const char* pszPath, const char* pszKey, char cSeparator,
                              std::map<std::string, std::string>& mapOut);

// The same, keeping only values made of the digits 0-9 alone, converted to int.
void EncryptFile_2_map_int(const char* pszPath, const char* pszKey, char cSeparator,
                           std::map<std::string, int>& mapOut);

// Writes each line (up to its first NUL) followed by a line feed, scrambled; an existing
// file is replaced whole, through a new file beside it that takes the name once written,
// so a crash leaves the old file or the new one, never a part. False when pszPath or
// pszKey is null, the key is empty or the file cannot be written there.
bool Vector_2_EncryptFile(const std::vector<std::string>& lines, const char* pszKey,
                          const char* pszPath);

}  // namespace KaDecrypt
