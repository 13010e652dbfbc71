// A file that the native program reads (a registry, a launcher's file, a desktop entry), read whole
// into memory of its own for as long as the object lives: only a plain file, opened without
// blocking (a FIFO or a device at its name holds nothing up), and only up to a limit fit for its
// kind. The bytes are copied, not mapped: a file that its writer cuts short meanwhile is read as
// far as it goes, and never ends the program (a mapping's page past the end is SIGBUS). The memory
// comes from the system, as the mapping did, not from the allocator, and comes whole at once: a
// registry of a few hundred kilobytes costs no fault a page.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

// Limits of the files read, by their kind: a launcher's file or a desktop entry holds a few
// kilobytes, a prefix's registry a few megabytes. A launcher's YAML or JSON nests its mappings and
// lists five deep at most; its readers pass over one that nests deeper than LauncherFileNesting.
constexpr size_t LauncherFileLimit = size_t(1) << 20;
constexpr size_t RegistryFileLimit = size_t(64) << 20;
constexpr int LauncherFileNesting = 64;

class FileText {
  public:
    // Reads the plain file at path, of at most limit bytes; Text() is null where it cannot be
    // read, is no plain file, is empty, or is longer than limit.
    FileText(const char *path, size_t limit) {
        const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            size_t(st.st_size) <= limit) {
            room_ = size_t(st.st_size);
            void *memory = mmap(nullptr, room_, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            if (memory != MAP_FAILED) {
                // As far as the file goes, up to the length that it had: one that its writer
                // rewrites meanwhile is read torn, which its reader takes like any other text.
                char *text = static_cast<char *>(memory);
                while (size_ < room_) {
                    const ssize_t n = read(fd, text + size_, room_ - size_);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) break;
                    size_ += size_t(n);
                }
                if (size_ > 0)
                    text_ = text;
                else
                    munmap(memory, room_);
            }
        }
        close(fd);
    }
    ~FileText() {
        if (text_) munmap(const_cast<char *>(text_), room_);
    }
    FileText(const FileText &) = delete;
    FileText &operator=(const FileText &) = delete;

    const char *Text() const { return text_; }
    size_t Size() const { return size_; }

  private:
    const char *text_ = nullptr;
    size_t size_ = 0;
    size_t room_ = 0;
};
