// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio port carries one exchange at a time: a command, and the answer it is
// waiting for, if any. Everyone who talks to the radio -- the panel's polls, its
// keys and identification, the relay, network clients -- submits an Exchange here
// and is given back only its own answer.
//
// Contract:
// - Exchanges are written in the order submitted, one at a time: the next is
//   written only when the one in flight has ended. Transmit off and every way out
//   (`urgent`) go first, and are written at once even while another exchange waits
//   for its answer (they expect none, and answers are matched by their letters).
//   Every "TX0;" is urgent, whoever sends it; a keying ("TX1;", "TX2;") still
//   waiting when it comes would key the radio after it, and is Refused instead.
// - The radio's bytes are framed into answers at ";". While an exchange is in
//   flight, the first answer that begins with its `answerLetters` ends it
//   (Answered); "?;" ends it at once (Refused); its deadline, counted from its
//   write, ends it without an answer (NoAnswer). A deadline is stretched to twice
//   the radio's measured answer time and a margin (bounded) on a slow link. An exchange without
//   `answerLetters` and without a deadline ends as soon as it is written
//   (NoAnswer); one with a deadline waits that long for a "?;".
// - Any other answer (a late answer to an exchange that already ended, or one
//   nobody asked for) reaches no one: it is traced as received and dropped.
// - A lost line, or a port that is closed, ends the exchange in flight and every
//   waiting one with Lost.
// - `done` runs on the panel's loop, from ServiceExchanges, never inside
//   SubmitExchange. It may submit further exchanges.
#include <functional>
#include <string>

struct Panel;

// Who asked: the answer goes back only to them.
enum class Asker { Panel, Relay, Network };

enum class ExchangeOutcome {
    Answered,  // an answer beginning with answerLetters came whole, up to its ";"
    Refused,   // the radio said "?;"
    NoAnswer,  // the deadline passed first, or nothing was expected
    Lost,      // the line was lost, or the radio port is closed
};

struct ExchangeEnd {
    ExchangeOutcome outcome = ExchangeOutcome::NoAnswer;
    std::string answer;  // the whole answer with its ";" (Answered), "?;" (Refused), else ""
};

using ExchangeDone = std::function<void(Panel&, const ExchangeEnd&)>;

// How long the radio may take to answer a query: its port's read timeouts for a
// reply of 255 bytes (5 ms a byte).
constexpr int kAnswerDeadlineMs = 1275;

struct Exchange {
    std::string bytes;          // written exactly as given, every ";" included
    std::string answerLetters;  // the answer begins with these; "" expects none
    int deadlineMs = 0;         // from the write; 0 with answerLetters means kAnswerDeadlineMs
    Asker asker = Asker::Panel;
    int client = 0;         // which network client asked (Asker::Network); else 0
    bool urgent = false;    // transmit off, ways out: written at once, before all else
    // A setting that waits only for a refusal: it ends as soon as the same asker
    // has its next exchange waiting (a program that sends on has stopped waiting).
    bool yieldsToNext = false;
    // A poll: its answer is taken at the next tick, the loop does not wake for it.
    bool answerWaitsForTick = false;
    ExchangeDone done;      // told how it ended; may be empty

    // Kept by the queue.
    long long id = 0;
    long long endsAtMs = 0;  // when the exchange in flight ends without its answer
    long long writtenAtMs = 0;
};

// Queues an exchange (writing it at once when the port is free, or when urgent)
// and returns its id (1, 2, ...).
long long SubmitExchange(Panel& p, Exchange exchange);
// Reads the radio, matches answers, ends overdue exchanges, writes the next one,
// then tells the `done` of every exchange that has ended. The loop runs it when
// the radio sends bytes and when NextExchangeDeadline comes.
void ServiceExchanges(Panel& p);
// When ServiceExchanges must run even without bytes from the radio (the deadline
// of the exchange in flight); -1 when nothing waits.
long long NextExchangeDeadline(const Panel& p);
// Whether the loop must wake for the radio's bytes as they come: false while
// nothing is in flight, or only a poll whose answer waits for the next tick
// (anyone else's exchange reads what came before it is written).
bool RadioBytesAwaited(const Panel& p);
// True when no exchange is in flight, waiting, or ended and not yet told.
bool ExchangesIdle(const Panel& p);
// Whether an exchange of this asker is waiting or in flight.
bool HasExchangesOf(const Panel& p, Asker asker, int client = 0);
// Drops the waiting exchanges of one asker (a client that went away); the one in
// flight runs to its end, but its `done` is not told.
void CancelExchangesOf(Panel& p, Asker asker, int client = 0);
// Ends one exchange nobody waits for any more (a key's read that a later key has
// superseded), its `done` untold: dropped while waiting; in flight, it ends now,
// so that what waits behind it goes out at once, and its answer, if it still
// comes, reaches no one. Nothing for an exchange that has ended.
void AbandonExchange(Panel& p, long long id);
// Ends every keying ("TX1;", "TX2;") still waiting as Refused: transmit off goes
// before them, so written later they would key the radio again. Submitting an
// urgent "TX0;" does this itself; a "TX0" written past the queue calls it.
void DropWaitingKeyings(Panel& p);
// Ends every exchange with Lost (the radio port was closed); their `done` is told
// by the next ServiceExchanges.
void LoseAllExchanges(Panel& p);

// Runs the port until every exchange has ended and been told (at shut-down, before
// the port closes); each wait is bounded by an exchange's deadline.
void FinishExchanges(Panel& p);
