#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times relayed exchanges: writes a query to a relay port and waits for its answer.

  relay_latency.py PORT COUNT [QUERY]   prints "median worst failures" in ms
"""
import os
import select
import sys
import termios
import time
import tty


def exchange(fd, query, limit=3.0):
    start = time.monotonic()
    os.write(fd, query)
    got = b""
    while not got.endswith(b";"):
        left = limit - (time.monotonic() - start)
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return None
        got += os.read(fd, 256)
    return (time.monotonic() - start) * 1000.0


def main():
    port, count = sys.argv[1], int(sys.argv[2])
    query = (sys.argv[3] if len(sys.argv) > 3 else "FA;").encode()
    fd = os.open(port, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    termios.tcflush(fd, termios.TCIOFLUSH)
    times, failures = [], 0
    for _ in range(count):
        took = exchange(fd, query)
        if took is None:
            failures += 1
        else:
            times.append(took)
        time.sleep(0.05)
    os.close(fd)
    times.sort()
    median = times[len(times) // 2] if times else float("nan")
    worst = times[-1] if times else float("nan")
    print(f"{median:.1f} {worst:.1f} {failures}")


main()
