// Settings files that hold secrets (service keys, a proxy password) are read only when
// they are private: a regular file of the user running the program that nobody else may
// read or change. Anything else is refused aloud, on stderr, and not read at all.
#pragma once

#include <string>

// Opens strPath for reading and checks the file that was opened (so a swap between the
// check and the read cannot slip another file in). The descriptor, which the caller
// closes; -1 when the file is missing (silently) or refused (with the reason on stderr).
int OpenPrivateFile(const std::string& strPath);
