// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "link/cat_over_rigctl.h"
#include "link/rigctld_service.h"
#include "link/serial_ports.h"
#include "panel/clock.h"
#include "panel/models.h"
#include "panel/radio_setting.h"

struct Panel;

// The radio's port as rigctld carries it: what the panel writes in CAT words goes
// to rigctld as rigctl requests, one at a time, and rigctld's answers come back
// as the radio's CAT answers. Every other port is the serial ports' own.
// A radio keyed through rigctld is told "T 0" before anything else when the
// connection (or the daemon, when keldar started it) comes back.
class RigctldPorts : public SerialPorts {
public:
    RigctldPorts(SerialPorts& serial, RigctldService& rigctld, Clock& clock, RadioSetting setting, int radioPort,
                 std::function<void(const std::string&)> report);

    int PortOpen(int port, int speed) override;
    void PortSetFormat(int port, int dataBits, int parity, int stopBits) override;
    void PortSetReadTimeout(int port, int msPerByte) override;
    int PortWrite(int port, const std::string& bytes) override;
    int PortBytesWaiting(int port) override;
    std::string PortRead(int port, int maxCount) override;
    void PortClose(int port) override;
    bool PortWaitForInput(int port, int ms) override;
    bool PortLost(int port) override;
    bool PortHasFolderEntry(int port) override { return serial_.PortHasFolderEntry(port); }
    int PortOpenPseudoTerminal(int port) override { return serial_.PortOpenPseudoTerminal(port); }
    bool PortPeerPresent(int port) override { return serial_.PortPeerPresent(port); }
    std::string OpenFailure(int port) override;
    PortFault OpenFault(int port) override;
    bool PortTakes(int port, const std::string& command) override;
    const RadioModel* PortModel(int port) override;
    int PortAnswerMs(int port) override;

    // Whether a keying went to rigctld that no unkeying has followed yet.
    bool Keyed() const { return keyed_; }

private:
    enum class Phase { Closed, Connecting, Open, Lost };
    struct Pending {
        CatRoute route;
        bool state = false;  // the "\dump_state" asked first on every connection
        std::size_t sent = 0;
        std::vector<RigctlReply> replies;
    };

    bool IsRadio(int port) const { return port == radioPort_; }
    std::string Where() const;
    std::string BeginConnection();
    void Pump();
    void CarryOnConnecting();
    void TakeReplies();
    void Finish(Pending& done);
    void FinishReady();
    void SendNext();
    void Queue(CatRoute route, bool first);
    void Lose(const std::string& why);
    void Drain(int ms);

    SerialPorts& serial_;
    RigctldService& rigctld_;
    Clock& clock_;
    RadioSetting setting_;
    int radioPort_;
    int speed_ = 0;
    std::function<void(const std::string&)> report_;

    Phase phase_ = Phase::Closed;
    CatTranslator translator_;
    std::optional<RadioModel> model_;
    std::deque<Pending> pending_;
    std::deque<long long> sentAtMs_;  // when each request still with rigctld went, oldest first
    long long connectingSinceMs_ = 0;
    long long nextConnectMs_ = 0;
    RigctlReplyReader reader_;
    std::string answers_;        // CAT answers for the panel to read
    std::string failure_;
    bool keyed_ = false;
    std::array<int, 8> recentAnswerMs_{};  // rigctld's latest answer times, for the polls' patience
    std::size_t answersTimed_ = 0;
};

// With keldar.cfg's radio line naming Hamlib, puts rigctld behind the radio's port
// (the panel's serial ports stay behind every other); the CAT link otherwise.
void UseRigctldWhenConfigured(Panel& p);
