#pragma once

// SIGINT, SIGTERM and SIGHUP only leave a mark here; the window's event wait turns
// it into a close event, so they take the same orderly exit as the close box
// (unkey, save, power off) instead of killing the panel with the transmitter keyed.
void CatchExitSignals();
// True once one of those signals has arrived.
bool ExitSignalCaught();
