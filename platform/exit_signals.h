// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
// SIGIO, SIGPWR, SIGSTKFLT and the real-time signals only leave a mark here; the
// window's event wait turns it into a close event, so they take the same orderly
// exit as the close box (unkey, save, power off) instead of killing the panel with
// the transmitter keyed. SIGPIPE is ignored: a write to a reader that has gone
// (stderr piped to a pager that ended) fails instead of ending the program, and so
// is SIGXFSZ: a trace grown past the file size limit fails its write, and is told.
void CatchExitSignals();
// True once one of those signals has arrived.
bool ExitSignalCaught();

// Ctrl-Z (SIGTSTP), SIGTTIN and SIGTTOU only leave a mark too, so that the panel
// can unkey before the program stops: the event wait reports it once
// (TakeStopRequest), and the next wait stops the process (StopUntilContinued) and
// reports that it continues.
void CatchStopSignal();
// True once for each stop signal that arrived.
bool TakeStopRequest();
// Stops the process as Ctrl-Z does; returns when it is continued (fg, SIGCONT).
void StopUntilContinued();
