#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A TCP proxy on the loopback address that holds every byte DELAY_MS in each
direction: a remote station's line, for a test. Usage:
    delay_proxy.py LISTEN_PORT TARGET_PORT DELAY_MS
Serves connections until it is ended; it only ever connects to 127.0.0.1."""
import socket
import sys
import threading
import time
import collections


def carry(source, target, delay):
    held = collections.deque()
    lock = threading.Condition()
    done = [False]

    def send_when_due():
        while True:
            with lock:
                while not held and not done[0]:
                    lock.wait()
                if not held and done[0]:
                    break
                due, data = held[0]
            wait = due - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            with lock:
                held.popleft()
            try:
                target.sendall(data)
            except OSError:
                break
        try:
            target.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    sender = threading.Thread(target=send_when_due, daemon=True)
    sender.start()
    while True:
        try:
            data = source.recv(65536)
        except OSError:
            data = b""
        with lock:
            if not data:
                done[0] = True
            else:
                held.append((time.monotonic() + delay, data))
            lock.notify()
        if not data:
            break
    sender.join()


def serve(client, target_port, delay):
    try:
        upstream = socket.create_connection(("127.0.0.1", target_port))
    except OSError:
        client.close()
        return
    for s in (client, upstream):
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    threading.Thread(target=carry, args=(client, upstream, delay), daemon=True).start()
    threading.Thread(target=carry, args=(upstream, client, delay), daemon=True).start()


def main():
    listen_port, target_port, delay_ms = (int(a) for a in sys.argv[1:4])
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", listen_port))
    listener.listen(4)
    while True:
        client, _ = listener.accept()
        serve(client, target_port, delay_ms / 1000.0)


if __name__ == "__main__":
    main()
