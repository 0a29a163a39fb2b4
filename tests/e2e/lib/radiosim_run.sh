# SPDX-License-Identifier: GPL-3.0-or-later
# The simulated radio of the end-to-end tests that run keldar, in a window or in a
# terminal: radiosim on a pseudo-terminal linked as com3 in the test's folder, and
# what its --log shows the radio received. Sourced after common.sh.

readonly port=3
radio_pid=""

# The radio is left at 7.1 MHz: a first start of keldar takes it as it is. Further
# radiosim options may follow (--ignore KS).
start_radio() {
    (cd "$work" && exec "$radiosim" --model 670 --no-drift --frequency 7100000 --link "com$port" --log radiosim.log \
        "$@" </dev/null >radiosim.out 2>&1) &
    radio_pid=$!
    children+=("$radio_pid")
    wait_for 100 test -e "$work/com$port" || fail "radiosim made no com$port link"
}

# What the radio received, one command a line ("FA014074000;"), in order; the
# TX commands among them, the last one last.
radio_commands() { sed -n 's/^[^ ]* [^ ]* \([^ ]*;\).*/\1/p' "$work/radiosim.log"; }
radio_got() { radio_commands | grep -qxF -- "$1"; }
last_tx_command() { radio_commands | grep -E '^TX[0-9];$' | tail -n 1; }
last_tx_is() { [ "$(last_tx_command)" = "$1" ]; }
