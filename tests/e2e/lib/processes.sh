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

# Ends the children that still run and reaps them; never touches a pid bash has reaped.
stop_children() {
    local pid
    for pid in "${children[@]}"; do
        if still_running "$pid"; then kill "$pid" 2>/dev/null || true; fi
    done
    for pid in "${children[@]}"; do
        if still_running "$pid"; then wait "$pid" 2>/dev/null || true; fi
    done
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }
