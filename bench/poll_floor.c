// SPDX-License-Identifier: GPL-3.0-or-later
// poll_floor: the least a panel's polling can cost, for scripts/bench to measure
// keldar against in the same run.
//   poll_floor poll PORT INTERVAL_MS SECONDS
//       writes "FA;" and "SM0;" in turn to PORT every INTERVAL_MS, reading each
//       answer in the wake that writes the next query, for SECONDS.
//   poll_floor replay PORT FILE
//       writes the commands of FILE (one a line: the command, a tab, 1 when it is
//       answered) one after another, each query's answer read before the next goes.
// The port is opened raw at 38400 bit/s, as keldar opens a radio's.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static int OpenPort(const char* path) {
    int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fprintf(stderr, "poll_floor: cannot open %s: %s\n", path, strerror(errno));
        return -1;
    }
    struct termios tio;
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        cfsetispeed(&tio, B38400);
        cfsetospeed(&tio, B38400);
        tcsetattr(fd, TCSANOW, &tio);
    }
    return fd;
}

static void WriteAll(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            struct pollfd out = {fd, POLLOUT, 0};
            poll(&out, 1, 100);
            continue;
        }
        if (n <= 0) return;
        bytes += n;
        length -= (size_t)n;
    }
}

static void AddMs(struct timespec* t, long ms) {
    t->tv_nsec += (ms % 1000) * 1000000L;
    t->tv_sec += ms / 1000 + t->tv_nsec / 1000000000L;
    t->tv_nsec %= 1000000000L;
}

static int Poll(const char* port, long intervalMs, long seconds) {
    int fd = OpenPort(port);
    if (fd < 0) return 1;
    const char* queries[] = {"FA;", "SM0;"};
    char answer[512];
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    const long rounds = seconds * 1000 / intervalMs;
    for (long i = 0; i < rounds; ++i) {
        WriteAll(fd, queries[i % 2], strlen(queries[i % 2]));
        AddMs(&next, intervalMs);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL) == EINTR) {
        }
        if (read(fd, answer, sizeof answer) < 0 && errno != EAGAIN) break;
    }
    close(fd);
    return 0;
}

// Reads until an answer has come whole (up to its ";"), or a second has passed.
static void AwaitAnswer(int fd) {
    char answer[512];
    struct pollfd in = {fd, POLLIN, 0};
    for (;;) {
        if (poll(&in, 1, 1000) <= 0) return;
        ssize_t n = read(fd, answer, sizeof answer);
        if (n <= 0) return;
        if (memchr(answer, ';', (size_t)n)) return;
    }
}

static int Replay(const char* port, const char* listPath) {
    FILE* list = fopen(listPath, "r");
    if (!list) {
        fprintf(stderr, "poll_floor: cannot read %s\n", listPath);
        return 1;
    }
    int fd = OpenPort(port);
    if (fd < 0) {
        fclose(list);
        return 1;
    }
    char line[512];
    while (fgets(line, sizeof line, list)) {
        char* tab = strchr(line, '\t');
        if (!tab) continue;
        *tab = '\0';
        WriteAll(fd, line, strlen(line));
        if (tab[1] == '1') AwaitAnswer(fd);
    }
    fclose(list);
    close(fd);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "poll") == 0) return Poll(argv[2], atol(argv[3]), atol(argv[4]));
    if (argc == 4 && strcmp(argv[1], "replay") == 0) return Replay(argv[2], argv[3]);
    fprintf(stderr, "usage: poll_floor poll PORT INTERVAL_MS SECONDS | poll_floor replay PORT FILE\n");
    return 2;
}
