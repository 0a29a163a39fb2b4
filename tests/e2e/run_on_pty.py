#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a program with a pseudo-terminal as its controlling terminal, standard
input and output, as a console program runs in a terminal window.

    run_on_pty.py [options] -- PROGRAM [ARGS...]

  --output FILE   what the program showed on the terminal
  --errors FILE   its standard error
  --when TEXT     once TEXT has appeared (terminal or standard error) ...
  --type KEYS     ... type KEYS on the terminal (Python escapes: "\\x03" is Ctrl-C)
  --mark TEXT     report the seconds from the start until TEXT appeared
  --timeout S     kill it after S seconds (default 120)

Prints key=value lines: exit (the exit code, or -N when ended by signal N),
seconds (start to end), typed_to_end (seconds from the keys typed to the end),
mark (seconds to the marked text), restored (yes when the terminal takes lines
and echoes again after the end), timed_out (yes when it had to be killed).
"""
import argparse
import fcntl
import os
import select
import subprocess
import sys
import termios
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--output")
    parser.add_argument("--errors")
    parser.add_argument("--when")
    parser.add_argument("--type")
    parser.add_argument("--mark")
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    master, client = os.openpty()
    mode = termios.tcgetattr(client)
    mode[3] |= termios.ICANON | termios.ECHO | termios.ISIG
    termios.tcsetattr(client, termios.TCSANOW, mode)

    def become_terminal_owner():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    start = time.monotonic()
    child = subprocess.Popen(command, stdin=client, stdout=client, stderr=subprocess.PIPE,
                             preexec_fn=become_terminal_owner, close_fds=True)
    shown, errors = b"", b""
    typed_at = mark_at = None
    keys = args.type.encode().decode("unicode_escape").encode("latin-1") if args.type else b""
    timed_out = False
    open_pipes = [master, child.stderr.fileno()]
    while True:
        if time.monotonic() - start > args.timeout:
            child.kill()
            timed_out = True
        ready, _, _ = select.select(open_pipes, [], [], 0.02)
        for fd in ready:
            try:
                data = os.read(fd, 4096)
            except OSError:
                data = b""
            if fd == master:
                shown += data
            elif data:
                errors += data
            else:
                open_pipes.remove(fd)
        everything = shown + errors
        if keys and typed_at is None and args.when and args.when.encode() in everything:
            os.write(master, keys)
            typed_at = time.monotonic()
        if args.mark and mark_at is None and args.mark.encode() in errors:
            mark_at = time.monotonic()
        if child.poll() is not None and not ready:
            break
    end = time.monotonic()
    restored = termios.tcgetattr(client)[3] & (termios.ICANON | termios.ECHO) == termios.ICANON | termios.ECHO

    if args.output:
        with open(args.output, "wb") as out:
            out.write(shown)
    if args.errors:
        with open(args.errors, "wb") as out:
            out.write(errors)
    print(f"exit={child.returncode}")
    print(f"seconds={end - start:.2f}")
    print(f"typed_to_end={end - typed_at:.2f}" if typed_at else "typed_to_end=none")
    print(f"mark={mark_at - start:.2f}" if mark_at else "mark=none")
    print(f"restored={'yes' if restored else 'no'}")
    print(f"timed_out={'yes' if timed_out else 'no'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
