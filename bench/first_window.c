/* Times a program from its start to its first window on the screen: the map event of the first
 * top-level window that appears on the X server's root (with no window manager, a new window is a
 * child of the root), as a player sees it come. Then ends the program and its children.
 *
 *   first-window COMMAND [ARGUMENT...]   prints the seconds, and exits 0; 1 where no window came
 *                                        within 20 s or the program ended first
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fputs("usage: first-window COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fputs("first-window: cannot open the display\n", stderr);
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    setpgid(child, child);
    double mapped = -1;
    while (mapped < 0 && Now() - start < 20) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) mapped = Now();
        }
        if (mapped >= 0 || waitpid(child, NULL, WNOHANG) == child) break;
        struct pollfd x = {ConnectionNumber(display), POLLIN, 0};
        poll(&x, 1, 5);
    }
    kill(-child, SIGKILL);
    waitpid(child, NULL, 0);
    XCloseDisplay(display);
    if (mapped < 0) {
        fputs("first-window: no window came\n", stderr);
        return 1;
    }
    printf("%.6f\n", mapped - start);
    return 0;
}
