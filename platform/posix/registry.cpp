// The current user's hive of the prefix: its user.reg, mapped read-only for one read. The registry
// is never written.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "platform/posix/user_reg.h"
#include "platform/posix/wine_prefix.h"

bool PlatformReadUserValue(const char *keyPath, const char *name, char *data, uint32_t room) {
    const char *prefix = WinePrefix();
    char file[PATH_MAX];
    if (!prefix || std::snprintf(file, sizeof file, "%s/user.reg", prefix) >= int(sizeof file))
        return false;
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    void *text = nullptr;
    const bool mapped =
        fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        (text = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0)) != MAP_FAILED;
    close(fd);
    if (!mapped) return false;
    uint32_t type = 0, size = room;
    const int32_t read =
        QueryRegistryValue(static_cast<const char *>(text), size_t(st.st_size), keyPath, name,
                           &type, reinterpret_cast<uint8_t *>(data), &size);
    munmap(text, size_t(st.st_size));
    return read == RegistryOk;
}
