// The entries of a folder, read without allocating.
#pragma once

// getdents64 and struct dirent64 are GNU extensions, which glibc declares only under _GNU_SOURCE;
// g++ and clang++ define it for every C++ file, before any header.
#ifndef _GNU_SOURCE
#error "getdents64 needs _GNU_SOURCE, defined before the first header"
#endif

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>

// Calls visit(name) for each entry of folder but "." and "..", until visit returns false; nothing
// where the folder cannot be read, and then false. Each call holds its own buffer, so that a visit
// may read another folder.
template <typename Visit> bool ForEachEntry(const char *folder, Visit visit) {
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    alignas(dirent64) char entries[8192];
    bool going = true;
    for (ssize_t got; going && (got = getdents64(fd, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; going && at < got;) {
            const dirent64 *entry = reinterpret_cast<const dirent64 *>(entries + at);
            at += entry->d_reclen;
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                going = visit(static_cast<const char *>(entry->d_name));
        }
    }
    close(fd);
    return true;
}
