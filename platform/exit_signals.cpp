#include "platform/exit_signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void NoteExitSignal(int) { caught = 1; }

}  // namespace

void CatchExitSignals() {
    struct sigaction action{};
    action.sa_handler = NoteExitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool ExitSignalCaught() { return caught != 0; }
