# SPDX-License-Identifier: GPL-3.0-or-later
# Process handling shared by the end-to-end tests; sourced after `children=()` is set.
#
# A pid is only ours while bash has not yet reaped the child: afterwards the kernel
# hands the number to the next process started anywhere on the machine (pid_max is
# often 32768 and these tests start thousands of short processes), so `kill -0 PID`
# may see a stranger and a late `kill PID` may end another test's Xvfb. Both
# questions are therefore asked of bash's own table of running jobs.

# How many times slower than a plain build the programs under test may be: the
# sanitizer build sets KELDAR_E2E_SLOWDOWN (tests/e2e/CMakeLists.txt). Waits for a
# condition are stretched by it, and so are the margins of the timing checks.
slowdown=${KELDAR_E2E_SLOWDOWN:-1}

# True while the background child PID of this shell is still running.
still_running() { jobs -pr | grep -qx -- "$1"; }
has_ended() { ! still_running "$1"; }

# Ends one child (SIGTERM, SIGKILL after 5 s stretched by `slowdown`) and reaps it;
# never touches a pid bash has reaped.
stop_child() {
    local tries=$((50 * slowdown))
    still_running "$1" || return 0
    kill "$1" 2>/dev/null || true
    while still_running "$1" && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    if still_running "$1"; then kill -KILL "$1" 2>/dev/null || true; fi
    wait "$1" 2>/dev/null || true
}

# Ends the children that still run, the last started first: a panel ends before the
# radio it talks to and both before their X server, so that no program of this test
# is left retrying a port or a display that the machine may hand to another test.
stop_children() {
    local index
    for ((index = ${#children[@]} - 1; index >= 0; index--)); do
        stop_child "${children[index]}"
    done
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }
