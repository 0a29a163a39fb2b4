#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Network clients polling the frequency ("f") ten times a second on Hamlib's
# network protocol, as a logging program does. Prints the worst answer time of
# any of them in seconds; exits non-zero when an answer is not a frequency.
# usage: poll_clients.py PORT SECONDS CLIENTS
import socket, sys, threading, time

port, seconds, clients = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
worst = []
failed = []


def poll():
    s = socket.create_connection(("127.0.0.1", port))
    f = s.makefile("rb")
    longest = 0.0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        start = time.monotonic()
        s.sendall(b"f\n")
        if not f.readline().strip().isdigit():
            failed.append(True)
            return
        longest = max(longest, time.monotonic() - start)
        time.sleep(max(0.0, 0.1 - (time.monotonic() - start)))
    worst.append(longest)


threads = [threading.Thread(target=poll) for _ in range(clients)]
for t in threads: t.start()
for t in threads: t.join()
if failed:
    raise SystemExit("bad answer")
print("%.3f" % max(worst))
