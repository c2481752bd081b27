/*
 * Opens first and then judges the descriptor with fstat; the first reason that applies is printed
 * and the descriptor closed before -1 is returned.
 */
#include "kacommon/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

int OpenPrivateFile(const std::string& strPath) {
    // O_NONBLOCK: a FIFO in the file's place must not stop the program waiting for a writer.
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info {};
    const char* pszRefusal = nullptr;
    // A failed fstat fills in nothing usable, so it must refuse before owner and mode are looked
    // at.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        pszRefusal = "is not a regular file";
    else if (info.st_uid != geteuid())
        pszRefusal = "belongs to another user";
    else if (info.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH))
        pszRefusal = "holds secrets but others may read or change it (chmod 600 it)";
    // Mode 0600 passes; 0640 is refused.
    if (!pszRefusal) return fd;
    std::fprintf(stderr, "tesselshot: %s %s; it is not read\n", strPath.c_str(), pszRefusal);
    close(fd);
    return -1;
}
