// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/rigctld_ports.h"

#include <algorithm>
#include <utility>

#include "link/exchange.h"
#include "panel/panel.h"
#include "panel/problems.h"

namespace {

constexpr int kDaemonStartMs = 8000;     // a daemon opening a radio's port takes a moment to listen
constexpr int kConnectRetryMs = 200;
constexpr int kConnectMs = 5000;         // a remote station's connection, behind a slow line
// The message in Pump spells this out as 8 seconds, and the one in CarryOnConnecting spells out
// kConnectMs as 5, so value and text have to change together.
constexpr int kStallMs = 8000;           // longer than Hamlib's own retries of a silent radio
constexpr int kDrainMs = 2000;           // what the way out gives the last requests
constexpr int kWaitSliceMs = 20;
// Requests go on while earlier ones are with rigctld, which answers them in order:
// a band change's settings take one trip of a slow line, not one each.
constexpr std::size_t kMostInFlight = 8;

}  // namespace

RigctldPorts::RigctldPorts(SerialPorts& serial, RigctldService& rigctld, Clock& clock, RadioSetting setting,
                           int radioPort, std::function<void(const std::string&)> report)
    : serial_(serial),
      rigctld_(rigctld),
      clock_(clock),
      setting_(std::move(setting)),
      radioPort_(radioPort),
      report_(std::move(report)) {}

std::string RigctldPorts::Where() const {
    if (setting_.transport == RadioTransport::Hamlib)
        return "rigctld (Hamlib model " + std::to_string(setting_.hamlibModel) + ")";
    return "rigctld at " + setting_.host + ":" + std::to_string(setting_.port);
}

// Returns "" or the reason for failing. It only begins the connection; CarryOnConnecting learns
// from LinkState how it went. A daemon already running is used as it is, so a new speed does not
// reach it from here.
std::string RigctldPorts::BeginConnection() {
    if (setting_.transport == RadioTransport::Hamlib) {
        if (!rigctld_.DaemonRunning()) {
            const std::string why = rigctld_.StartDaemon(setting_.hamlibModel, radioPort_, speed_);
            if (!why.empty()) return why;
        }
        return rigctld_.Connect("127.0.0.1", rigctld_.DaemonPort());
    }
    return rigctld_.Connect(setting_.host, setting_.port);
}

// A result of 1 means the connection has begun, not that it stands; a later failure shows through
// PortLost. The queue is emptied first, so the dump_state request stands ahead of the ordinary
// commands PortWrite adds.
int RigctldPorts::PortOpen(int port, int speed) {
    if (!IsRadio(port)) return serial_.PortOpen(port, speed);
    speed_ = speed;
    const std::string why = BeginConnection();
    if (!why.empty()) {
        failure_ = why;
        phase_ = Phase::Closed;
        return 0;
    }
    failure_.clear();
    phase_ = Phase::Connecting;
    connectingSinceMs_ = clock_.SteadyMs();
    nextConnectMs_ = connectingSinceMs_ + kConnectRetryMs;
    pending_.clear();
    sentAtMs_.clear();
    reader_.Clear();
    answers_.clear();
    Pending state;
    // The flag makes Finish read this reply as the radio's capabilities instead of turning it into
    // CAT answer bytes.
    state.state = true;
    state.route.kind = CatRouteKind::Carried;
    state.route.requests = {"+\\dump_state"};
    pending_.push_back(std::move(state));
    // A radio keyed when the line or the daemon went is unkeyed before anything else.
    if (keyed_) Queue(translator_.Route("TX0"), true);
    return 1;
}

void RigctldPorts::PortSetFormat(int port, int dataBits, int parity, int stopBits) {
    if (!IsRadio(port)) serial_.PortSetFormat(port, dataBits, parity, stopBits);
}

void RigctldPorts::PortSetReadTimeout(int port, int msPerByte) {
    if (!IsRadio(port)) serial_.PortSetReadTimeout(port, msPerByte);
}

// Only puts the route in line; SendNext sends it. With A sent and B and C waiting, an unkeying
// gives A, TX0, B, C.
void RigctldPorts::Queue(CatRoute route, bool first) {
    Pending pending;
    pending.route = std::move(route);
    if (!first) return pending_.push_back(std::move(pending));
    // Unkeying goes after the requests already with rigctld, before all that waits;
    // a keying still waiting would key the radio again after it.
    std::erase_if(pending_, [](const Pending& w) {
        return w.sent == 0 && !w.route.requests.empty() && w.route.requests.front() == "+T 1";
    });
    auto unsent = std::find_if(pending_.begin(), pending_.end(), [](const Pending& w) { return w.sent == 0; });
    pending_.insert(unsent, std::move(pending));
}

// Splits the bytes at ";", so "FA014074000;MD02;" makes two commands, and a tail without ";"
// counts as one too. NotCarried and Swallowed commands are dropped, yet the full length is
// returned. While the phase is Connecting, routes gather in the queue.
int RigctldPorts::PortWrite(int port, const std::string& bytes) {
    if (!IsRadio(port)) return serial_.PortWrite(port, bytes);
    if (phase_ != Phase::Open && phase_ != Phase::Connecting) return 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find(';', at);
        if (end == std::string::npos) end = bytes.size();
        const std::string command = bytes.substr(at, end - at);
        at = end + 1;
        CatRoute route = translator_.Route(command);
        if (route.kind == CatRouteKind::NotCarried || route.kind == CatRouteKind::Swallowed) continue;
        translator_.NoteSent(command);
        Queue(std::move(route), command == "TX0");
    }
    SendNext();
    return static_cast<int>(bytes.size());
}

int RigctldPorts::PortBytesWaiting(int port) {
    if (!IsRadio(port)) return serial_.PortBytesWaiting(port);
    Pump();
    return static_cast<int>(answers_.size());
}

std::string RigctldPorts::PortRead(int port, int maxCount) {
    if (!IsRadio(port)) return serial_.PortRead(port, maxCount);
    Pump();
    // max comes before the cast, since a negative maxCount would turn into a huge size_t and take
    // everything.
    const std::size_t count = std::min(answers_.size(), static_cast<std::size_t>(std::max(0, maxCount)));
    std::string taken = answers_.substr(0, count);
    answers_.erase(0, count);
    return taken;
}

// What is still waiting (an unkeying above all) goes to rigctld before the
// connection ends; a daemon started here ends with it.
void RigctldPorts::PortClose(int port) {
    if (!IsRadio(port)) return serial_.PortClose(port);
    // Draining has to come before Disconnect, or the waiting requests would be thrown away. keyed_
    // is not reset below: if no "+T 0" was confirmed in this time, the next PortOpen queues
    // another.
    if (phase_ == Phase::Open || phase_ == Phase::Connecting) Drain(kDrainMs);
    rigctld_.Disconnect();
    if (setting_.transport == RadioTransport::Hamlib) rigctld_.StopDaemon();
    phase_ = Phase::Closed;
    pending_.clear();
    sentAtMs_.clear();
    reader_.Clear();
    answers_.clear();
}

// Returns early once the queue is empty or the link is lost. Pump also carries on a connection
// still being made, so requests queued before it opened can go out within the time given.
void RigctldPorts::Drain(int ms) {
    const long long until = clock_.SteadyMs() + ms;
    Pump();
    while (!pending_.empty() && phase_ != Phase::Lost && clock_.SteadyMs() < until) {
        rigctld_.WaitForInput(kWaitSliceMs);
        Pump();
    }
}

bool RigctldPorts::PortWaitForInput(int port, int ms) {
    if (!IsRadio(port)) return serial_.PortWaitForInput(port, ms);
    const long long until = clock_.SteadyMs() + ms;
    for (;;) {
        // Pump comes before the time is looked at, so ms = 0 still collects what has arrived. The
        // wait is cut into slices of at most 20 ms, so a lost link or an ended daemon is noticed
        // between them.
        Pump();
        if (!answers_.empty()) return true;
        const long long left = until - clock_.SteadyMs();
        if (phase_ == Phase::Lost || phase_ == Phase::Closed || left <= 0) return false;
        rigctld_.WaitForInput(static_cast<int>(std::min<long long>(left, kWaitSliceMs)));
    }
}

bool RigctldPorts::PortLost(int port) {
    if (!IsRadio(port)) return serial_.PortLost(port);
    Pump();
    return phase_ == Phase::Lost;
}

std::string RigctldPorts::OpenFailure(int port) {
    if (!IsRadio(port)) return serial_.OpenFailure(port);
    return failure_;
}

PortFault RigctldPorts::OpenFault(int port) {
    if (!IsRadio(port)) return serial_.OpenFault(port);
    return failure_.empty() ? PortFault::None : PortFault::Other;
}

// The routes are asked for without the ";", so one is taken off. A Swallowed command counts as
// taken; only NotCarried is refused.
bool RigctldPorts::PortTakes(int port, const std::string& command) {
    if (!IsRadio(port)) return serial_.PortTakes(port, command);
    std::string bare = command;
    if (!bare.empty() && bare.back() == ';') bare.pop_back();
    return translator_.Route(bare).kind != CatRouteKind::NotCarried;
}

// Null until a readable dump_state has given a model. The pointer leads into model_, so it lasts
// no longer than this object, and a later dump_state may change what it shows.
const RadioModel* RigctldPorts::PortModel(int port) {
    if (!IsRadio(port)) return serial_.PortModel(port);
    return model_ ? &*model_ : nullptr;
}

// Twice the slowest of the latest answers: a poll then waits for its own answer
// rather than sending the next behind it, and polling keeps rigctld's pace.
int RigctldPorts::PortAnswerMs(int port) {
    if (!IsRadio(port)) return serial_.PortAnswerMs(port);
    // A slowest answer of 150 ms gives 2 * 150 + 20 = 320 ms, unless kAnswerDeadlineMs is lower.
    const int slowest = *std::max_element(recentAnswerMs_.begin(), recentAnswerMs_.end());
    return std::min(kAnswerDeadlineMs, 2 * slowest + kWaitSliceMs);
}

// Clears pending_, so a caller must return at once and not touch an iterator or reference into it.
// answers_ stays, so bytes already translated can still be read, and keyed_ stays for the next
// PortOpen.
void RigctldPorts::Lose(const std::string& why) {
    rigctld_.Disconnect();
    phase_ = Phase::Lost;
    failure_ = why;
    pending_.clear();
    sentAtMs_.clear();
    reader_.Clear();
    if (report_) report_(Where() + ": " + why);
}

void RigctldPorts::CarryOnConnecting() {
    const long long now = clock_.SteadyMs();
    const RigctldService::Link link = rigctld_.LinkState();
    if (link == RigctldService::Link::Open) {
        phase_ = Phase::Open;
        return SendNext();
    }
    // A closed link has two meanings: a daemon started here may not be listening yet, so it is
    // tried again every 200 ms for 8 seconds, while for a remote station it is the end.
    const bool starting = setting_.transport == RadioTransport::Hamlib && now - connectingSinceMs_ < kDaemonStartMs;
    if (link == RigctldService::Link::Closed && starting) {
        if (now < nextConnectMs_) return;
        nextConnectMs_ = now + kConnectRetryMs;
        // An ended daemon will not begin to listen, so retrying stops here instead of running out
        // the 8 seconds.
        if (!rigctld_.DaemonRunning()) return Lose("it ended as it started: is the model right, and the radio's port?");
        rigctld_.Connect("127.0.0.1", rigctld_.DaemonPort());
        return;
    }
    if (link == RigctldService::Link::Closed) return Lose("no connection (" + rigctld_.LinkFailure() + ")");
    if (now - connectingSinceMs_ > kConnectMs) Lose("the connection was not made within 5 seconds");
}

void RigctldPorts::Pump() {
    if (phase_ == Phase::Connecting) CarryOnConnecting();
    if (phase_ != Phase::Open) return;
    if (setting_.transport == RadioTransport::Hamlib && !rigctld_.DaemonRunning()) return Lose("it ended");
    TakeReplies();
    // TakeReplies also sends further requests, which can lose the link, so the phase is tested
    // again. It runs before the closed test so that replies already received are still used.
    if (phase_ != Phase::Open) return;
    if (rigctld_.LinkState() == RigctldService::Link::Closed)
        return Lose("the connection closed (" + rigctld_.LinkFailure() + ")");
    if (!sentAtMs_.empty() && clock_.SteadyMs() - sentAtMs_.front() > kStallMs)
        Lose("it has not answered for 8 seconds");
}

// Each answer is the oldest unanswered request's: rigctld answers in order.
void RigctldPorts::TakeReplies() {
    reader_.Add(rigctld_.Receive());
    while (!sentAtMs_.empty()) {
        std::optional<RigctlReply> reply = reader_.Take();
        if (!reply) break;
        recentAnswerMs_[answersTimed_++ % recentAnswerMs_.size()] =
            static_cast<int>(clock_.SteadyMs() - sentAtMs_.front());
        sentAtMs_.pop_front();
        auto asked = std::find_if(pending_.begin(), pending_.end(),
                                  [](const Pending& w) { return w.replies.size() < w.sent; });
        if (asked != pending_.end()) asked->replies.push_back(std::move(*reply));
        FinishReady();
    }
    SendNext();
}

// What has all its answers is told, in the order asked.
void RigctldPorts::FinishReady() {
    // Looks at the front alone: an entry with all its replies waits behind one that lacks some,
    // which keeps the answers in the order of the queue.
    while (!pending_.empty()) {
        Pending& front = pending_.front();
        if (front.route.requests.empty()) {
            // An answer that needs no request (the ID) comes in its turn.
            answers_ += translator_.Answer(front.route, {});
        } else if (front.replies.size() < front.route.requests.size()) {
            return;
        } else {
            Finish(front);
        }
        pending_.pop_front();
    }
}

void RigctldPorts::Finish(Pending& done) {
    const RigctlReply& last = done.replies.back();
    if (done.state) {
        std::optional<HamlibCapabilities> caps = ReadDumpState(last.values);
        if (!caps) {
            if (report_) report_(Where() + ": its \\dump_state cannot be read; every command is tried");
            return;
        }
        translator_.TakeCapabilities(*caps);
        model_ = ModelOfCapabilities(*caps);
        return;
    }
    const std::string& first = done.route.requests.front();
    // Only a result of 0 counts as unkeyed; after an error keyed_ stays true and PortOpen will
    // queue an unkeying again.
    if (first == "+T 0" && last.code == 0) keyed_ = false;
    answers_ += translator_.Answer(done.route, done.replies);
}

void RigctldPorts::SendNext() {
    FinishReady();
    // With ten single requests waiting, eight go out and two stay until TakeReplies frees a place.
    while (phase_ == Phase::Open && sentAtMs_.size() < kMostInFlight) {
        auto next = std::find_if(pending_.begin(), pending_.end(),
                                 [](const Pending& w) { return w.sent < w.route.requests.size(); });
        if (next == pending_.end()) return;
        const std::string& request = next->route.requests[next->sent];
        // Set before sending, so even a failed send leaves an unkeying due at the next PortOpen.
        if (request == "+T 1") keyed_ = true;
        if (!rigctld_.Send(request + "\n")) return Lose("a request could not be sent");
        ++next->sent;
        sentAtMs_.push_back(clock_.SteadyMs());
    }
}

void UseRigctldWhenConfigured(Panel& p) {
    if (p.radio.transport == RadioTransport::Cat || p.link.rigctldPorts) return;
    if (!p.io.rigctld) {
        ReportProblem(p, "keldar.cfg names Hamlib's rigctld as the radio, which this build cannot reach; "
                         "the Yaesu CAT link is used");
        return;
    }
    auto report = [&p](const std::string& line) { ReportProblemOnce(p, line); };
    // The new object takes the present ports as its serial side before the next line puts it in
    // their place; the other ports are still reached through it. The test of rigctldPorts at the
    // top keeps a second call from wrapping it again. report holds p by reference, so p must
    // outlive it.
    p.link.rigctldPorts = std::make_unique<RigctldPorts>(*p.io.ports, *p.io.rigctld, *p.io.clock, p.radio, p.config.comPort, report);
    p.io.ports = p.link.rigctldPorts.get();
}
