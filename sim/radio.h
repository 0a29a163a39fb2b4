// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// One complete command the radio took in, and what it sent back ("" for none).
struct Exchange {
    std::string command;  // as received, with its ";"
    std::string answer;
};

// How a model sets the transmitting VFO for split operation.
enum class SplitForm {
    Ft23,  // "FT2" transmit on VFO A, "FT3" on VFO B
    Ft01,  // "FT0" and "FT1"
    St,    // no FT command: "ST0" and "ST1"
};

// A menu item whose value has a fixed number of digits on this model.
struct FixedMenu {
    std::string number;
    int valueDigits;
};

// What differs between the simulated models: the command forms each one takes.
// A form a model does not list is answered "?;", as the radio does.
struct ModelTraits {
    int model = 0;
    int idNumber = 0;                 // the four digits of the "ID" answer
    int frequencyDigits = 9;          // width of the FA/FB/IF frequency field
    int menuDigits = 3;               // width of an EX menu number
    bool shortProcessorForm = false;  // "PR" + digit instead of "PR0" + digit
    std::int64_t maxHz = 470000000;
    int maxPowerWatts = 100;
    bool hasVfoSelect = true;         // "VS0"/"VS1" selects the receiving VFO
    std::string widthKey = "SH0";     // letters and fixed digits before the two width digits; read as "SH0"
    bool twoDigitContour = false;     // "CO00"/"CO01" + 2 digits instead of 4 (no APF)
    bool twoDigitTone = false;        // "CN0" + 2-digit tone number, no DCS
    SplitForm split = SplitForm::Ft23;
    bool hasZeroIn = true;
    int preampStages = 2;
    bool hasC4fm = false;             // mode "E"
    std::vector<FixedMenu> fixedMenus;
    int rfGainMax = 255;              // "RG0" 000 .. this
    int squelchMax = 255;             // "SQ0" 000 .. this
    bool hasAutoNotch = true;         // "BC0"
    bool hasNoiseBlankerLevel = true; // "NL0"
    bool hasNarrowFm = true;          // mode "B"
    std::string agcSettings = "0123456";  // the digits "GT0" takes
};

// The traits of a model number; unlisted models get the common row with their own ID.
ModelTraits TraitsOfModel(int model);

// A Yaesu CAT transceiver: takes the bytes a client writes, answers as the radio would.
class Radio {
public:
    static constexpr std::int64_t kMinHz = 30000;

    explicit Radio(int model = 670);

    // Feeds bytes from the client; returns the answers to every command they complete.
    std::string Receive(std::string_view bytes);
    // As Receive, but one entry per completed command, in order.
    std::vector<Exchange> ReceiveCommands(std::string_view bytes);
    // Takes what the radio sends on its own (auto-information, when AI1 is set).
    std::string TakeUnsolicited();

    // Turns the main dial: moves the selected VFO by hz, held within the radio's range.
    void TurnKnob(int hz);
    // Sets the signal the S-meter shows while receiving (0-255; drift moves around it).
    void SetSMeter(int level);
    // Set what the SWR and ALC meters show while transmitting (0-255).
    void SetSwr(int level);
    void SetAlc(int level);
    // Switches the S-meter drift on or off; off, the S-meter reads exactly its level.
    void SetDrift(bool on);
    // Restarts the drift from a seed; the same seed gives the same readings.
    void SeedDrift(std::uint32_t seed);
    // Power switch on the front panel: off, the radio answers nothing but PS.
    void PowerOff();
    void PowerOn();
    // Plays a radio of the same model whose frequency fields have `digits` digits.
    void SetFrequencyDigits(int digits);
    // Never answers this query (the command without ";", e.g. "GT0"), as some radios do.
    void IgnoreQuery(std::string command);
    // Transmits on VFO B, as an operator may have left the radio.
    void LeaveInSplit() { transmitOnB_ = true; }

    int model() const { return model_; }
    const ModelTraits& traits() const { return traits_; }
    std::int64_t frequencyA() const { return frequencyA_; }
    std::int64_t frequencyB() const { return frequencyB_; }
    bool vfoBSelected() const { return Setting("VS") == 1; }
    bool transmitOnB() const { return transmitOnB_; }
    // The radio's own mode code of the selected VFO ('1' LSB, '2' USB, '4' FM, 'B' FM narrow ...).
    char mode() const { return vfoBSelected() ? modeB_ : modeA_; }
    char modeA() const { return modeA_; }
    char modeB() const { return modeB_; }
    bool poweredOn() const { return poweredOn_; }
    bool transmitting() const { return Setting("TX") != 0; }
    // The S-meter reading a query would give now, without moving the drift.
    int sMeter() const;
    // A numeric setting by its command letters (and fixed digit), e.g. "AG0"; -1 when there is none.
    int Setting(std::string_view key) const;
    // The value held by a radio menu item ("" when the number is not a menu of this model).
    std::string MenuValue(std::string_view number) const;
    int tunerStarts() const { return tunerStarts_; }
    int zeroIns() const { return zeroIns_; }

private:
    struct Level {
        std::string key;  // letters plus any fixed digit: the query text
        int digits;
        int min;
        int max;
        int value;
    };
    using Handler = std::string (Radio::*)(std::string_view parameter);
    struct Special {
        std::string_view letters;
        Handler handler;
    };

    std::string Answer(std::string_view command);
    std::string Dispatch(std::string_view command);
    std::string AnswerLevel(std::string_view command);
    Level* FindLevel(std::string_view command);
    const Level* FindLevel(std::string_view command) const;

    std::string Identify(std::string_view parameter);
    std::string VfoA(std::string_view parameter);
    std::string VfoB(std::string_view parameter);
    std::string Frequency(std::int64_t& vfo, char letter, std::string_view parameter);
    std::string TransmitVfo(std::string_view parameter);
    std::string SplitSwitch(std::string_view parameter);
    std::string Swap(std::string_view parameter);
    std::string Mode(std::string_view parameter);
    std::string SignalMeter(std::string_view parameter);
    std::string SwrMeter(std::string_view parameter);
    std::string AlcMeter(std::string_view parameter);
    std::string Power(std::string_view parameter);
    std::string Tuner(std::string_view parameter);
    std::string ZeroIn(std::string_view parameter);
    std::string Menu(std::string_view parameter);
    std::string Information(std::string_view parameter);
    std::string Agc(std::string_view parameter);
    std::string Width(std::string_view command);

    void AddContourLevels();
    void AddToneLevels();
    const FixedMenu* FixedMenuOf(std::string_view number) const;
    std::string FrequencyText(std::int64_t hz) const;
    std::int64_t& SelectedVfo() { return vfoBSelected() ? frequencyB_ : frequencyA_; }
    void AnnounceSelectedFrequency();
    int NextDriftReading();

    int model_;
    ModelTraits traits_;
    std::string pending_;
    std::string unsolicited_;
    std::vector<Level> levels_;
    std::vector<std::string> ignoredQueries_;
    std::map<std::string, std::string, std::less<>> menus_;
    std::int64_t frequencyA_ = 7074000;
    std::int64_t frequencyB_ = 7074000;
    char modeA_ = '1';
    char modeB_ = '1';
    bool transmitOnB_ = false;
    bool poweredOn_ = true;
    int sMeterLevel_ = 60;
    int driftOffset_ = 0;
    bool driftOn_ = true;
    std::minstd_rand drift_;
    int swr_ = 20;
    int alc_ = 40;
    int tunerSetting_ = 0;
    int tunerStarts_ = 0;
    int zeroIns_ = 0;
};

}  // namespace sim
