// Another process that maps a file as Wine maps the image of the program that it runs: a child of
// the test, named as a program under Wine is, that maps the file and waits until it is ended.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "gtest/gtest.h"

class RunningProgram {
  public:
    RunningProgram(const std::filesystem::path &file, const char *name) {
        int ready[2];
        if (pipe(ready) != 0) return;
        const pid_t test = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // Ends with the test, should the test end before it ends the child.
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != test) _exit(1);
            prctl(PR_SET_NAME, name);
            const int fd = open(file.c_str(), O_RDONLY);
            const bool mapped =
                fd >= 0 && mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0) != MAP_FAILED;
            if (fd >= 0) close(fd);
            const char said = mapped ? 'y' : 'n';
            if (write(ready[1], &said, 1) != 1) _exit(1);
            for (;;) pause();
        }
        close(ready[1]);
        char said = 'n';
        EXPECT_EQ(read(ready[0], &said, 1), 1);
        EXPECT_EQ(said, 'y') << "the child maps " << file;
        close(ready[0]);
    }
    ~RunningProgram() { End(); }
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    // Ends the process, as the player closes the game.
    void End() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};
