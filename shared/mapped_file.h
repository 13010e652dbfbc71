// A file mapped read-only for as long as the object lives: how the native program reads a
// registry or a launcher's file in place, without allocating.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

class MappedFile {
  public:
    // Maps the plain file at path; Text() is null where it cannot be read or is empty.
    explicit MappedFile(const char *path) {
        const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void *mapped = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                text_ = static_cast<const char *>(mapped);
                size_ = size_t(st.st_size);
            }
        }
        close(fd);
    }
    ~MappedFile() {
        if (text_) munmap(const_cast<char *>(text_), size_);
    }
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    const char *Text() const { return text_; }
    size_t Size() const { return size_; }

  private:
    const char *text_ = nullptr;
    size_t size_ = 0;
};
