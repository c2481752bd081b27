// Writing a whole file so that nobody ever sees it half-written: the bytes go to a new
// unnamed file in the same directory (O_TMPFILE; a hidden temporary file where the file
// system has none), which is flushed to disk and then linked or renamed over the target
// in one step, and the directory is flushed after it. An existing file is either replaced
// whole or left untouched, and a write cut short (the process killed) leaves no file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class FileAccess {
    // A new file gets mode 0666 less the umask, a replaced one keeps its mode.
    AsUsual,
    // The file is its owner's alone (mode 0600), new or replaced: settings that may hold a
    // password.
    OwnerOnly,
};

// Writes data as the file at path (replacing it). On failure returns false, removes the
// temporary file and puts a short reason in error (the system's text, e.g. "Permission
// denied").
bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> data,
                     std::string& error, FileAccess access = FileAccess::AsUsual);
