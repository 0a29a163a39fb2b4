// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exit_signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t caught = 0;
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void NoteExitSignal(int) { caught = 1; }
extern "C" void NoteStopSignal(int) { stopRequested = 1; }

void Catch(int signal, void (*handler)(int)) {
    // Zeroed flags leave the handler installed after a signal, and without SA_RESTART a blocking
    // wait can return early with EINTR.
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

// Every signal whose default ends the process, except the faults (the last resort's,
// platform/last_resort.h) and the two that are ignored: nobody sends keldar a timer,
// profiler, I/O, power or real-time signal that it asked for, so one that comes is
// somebody asking it to go.
void CatchExitSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO,
                       SIGPWR, SIGSTKFLT})
        Catch(signal, NoteExitSignal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) Catch(signal, NoteExitSignal);
    Catch(SIGPIPE, SIG_IGN);
    Catch(SIGXFSZ, SIG_IGN);
}

bool ExitSignalCaught() { return caught != 0; }

// A background program reading or writing its terminal is stopped by SIGTTIN or
// SIGTTOU: as for Ctrl-Z, the transmitter is let go first.
void CatchStopSignal() {
    for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) Catch(signal, NoteStopSignal);
}

bool TakeStopRequest() {
    if (stopRequested == 0) return false;
    stopRequested = 0;
    return true;
}

// SIGSTOP cannot be caught, so the stop happens here and now, as SIGTSTP's own would.
void StopUntilContinued() { raise(SIGSTOP); }
