// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "panel/clock.h"
#include "panel/files.h"
#include "panel/link_learning.h"
#include "panel/messages.h"
#include "panel/radio_setting.h"
#include "panel/records.h"
#include "link/exchange.h"
#include "link/network.h"
#include "link/serial_ports.h"
#include "speech/screen.h"
#include "speech/sound.h"

struct Panel;
class VoiceRate;  // speech/voice_rate.h
class RigctldService;

// Which key a read was asked for: every key pressed starts a new turn, so that the
// answer of a read can tell whether its key has been followed by another.
enum class KeyTurn : std::uint64_t {};

// A "TX0" that could not be written, tried again at its deadline.
struct TransmitOffRetry {
    long long dueMs = 0;
    int triesLeft = 0;
};

// The outside world as the panel sees it.
struct Services {
    SerialPorts* ports = nullptr;
    Sound* sound = nullptr;
    Screen* screen = nullptr;
    Files* files = nullptr;
    Clock* clock = nullptr;
    Messages* messages = nullptr;
    NetworkService* network = nullptr;  // none: the network endpoint stays off
    VoiceRate* rate = nullptr;          // none: the voice has one rate only
    RigctldService* rigctld = nullptr;  // none: only the Yaesu CAT link
};

// A program connected to the network endpoint.
struct NetworkClient {
    int id = 0;
    std::string input;   // what it sent that is not yet a whole line
    bool busy = false;   // while its request is with the radio; later lines wait
    bool keyed = false;  // it keyed the transmitter and has not unkeyed it
    long long lastHeardMs = 0;  // when it connected or last sent anything (steady clock)
};

// Texts are cut at this length when assigned; a reply read from a port holds one more.
constexpr std::size_t kTextLimit = 254;
constexpr std::size_t kReplyLimit = 255;
constexpr int kBandCount = 14;
constexpr int kChannelCount = 100;

// One recording as it was said, for the repeat key.
struct SaidRecording {
    std::string name;
};

// Words waiting for the voice: a reading of the timer (`meter` says which) or
// speech queued behind one.
struct WaitingSpeech {
    std::string meter;  // "" for speech that is no reading
    std::vector<std::string> names;
};

// What the radio link reports; start-up wires each to the layer that acts on it
// (the link itself neither speaks nor keys). Any may be empty.
struct LinkReports {
    void (*radioLost)(Panel&) = nullptr;         // the line went, or the radio fell silent: told once
    void (*radioBack)(Panel&) = nullptr;         // the radio's port opened again
    void (*quitWithoutRadio)(Panel&) = nullptr;  // a quit waiting for the radio ends without it
    void (*relayedFrequency)(Panel&, const std::string& answer) = nullptr;  // a frequency answer another program brought
    void (*relayedMode)(Panel&) = nullptr;       // the relay set the mode the panel now shows
    // Another program (relay or network) keyed (true) or unkeyed the transmitter;
    // an unkeying ends the operator's own keying (Space) as well.
    void (*transmitElsewhere)(Panel&, bool keyed) = nullptr;
    void (*splitElsewhere)(Panel&, bool on) = nullptr;  // a program turned split on or off
    // A problem the operator must hear as well as read: the recording that says it.
    void (*problemHeard)(Panel&, const char* recording) = nullptr;
};

// What the digits after C or G are for: storing the setting in a channel, or recalling one.
enum class ChannelAction { None, Store, Recall };

// The function whose level the level key (L) and the arrows then change: the one
// switched on last, until it is switched off.
enum class LevelFunction { None, Preamp, NoiseBlanker, NoiseReduction, Contour, Processor };

// Where the link to the radio stands. Only a connected radio takes the keys; before
// that they say "nc" and Q quits at once.
enum class LinkPhase {
    Closed,       // the radio port is closed (it would not open, or its line went): reopened every second
    Opening,      // the port is open and the radio's first frequency answer is awaited
    Identifying,  // that answer came: identification's steps are running
    Connected,    // identified, and the operator told so
};

// What T (tune) does, as keldar.cfg line 5 gives it by its digit: the radio's
// automatic tuner alone, the tune carrier alone, the tuner and then the carrier,
// or no tuner at all (the carrier alone, told once above the tuner's range).
enum class TunerState { On = 0, Off = 1, Both = 2, None = 3 };

// The contour filter: off, the contour, or the audio peak filter (the digit the
// radio's contour commands carry).
enum class ContourState { Off = 0, Contour = 1, AudioPeak = 2 };

// What the keys act on besides tuning: the arrows step the chosen value, digits and
// Enter fill the chosen entry. The numbers are the ones the model sweep reports.
enum class InputState {
    Idle = 0,
    BandSelection = 1,
    Width = 2,
    Power = 3,
    RfGain = 4,
    AfGain = 7,
    MenuNumber = 8,
    MenuValue = 9,
    FunctionLevel = 10,
    Keyer = 11,
    MicGain = 12,
    Extended = 14,
};

// The speech queue and where the recordings are (see speech/say.h).
struct SpeechState {
    std::string recordingsFolder;
    long long speechEndsAtMs = 0;  // when what the sound service holds will have sounded
    std::deque<WaitingSpeech> speechWaiting;
    std::string readingMeter;  // the reading being assembled, or ""
    std::vector<std::string> readingNames;
    bool voiceResting = true;  // the device was told to rest, or never woken
};

// keldar.cfg as read, and the choices the operator changes while running (the meter, the tuner).
struct Configuration {
    int comPort = 0;
    int baudRate = 0;
    int txPowerConfigured = 0;
    int meterSelection = 0;  // line 4's meter digit (0-2); 0 while Space keys, 1 becomes 2 at the first SWR reading
    TunerState tunerState = TunerState::On;
    std::string bandCoverage;
    bool powerControl = false;
    bool dcsAllowed = false;
    bool shift10mMinus = false, shift6mMinus = false, shift2mMinus = false, shift70cmMinus = false;
    std::string shift10m, shift6m, shift2m, shift70cm;
    int relayPort = 0;
    bool traceEnabled = false;
    // The lines of keldar.cfg that could not be read as written, for start-up to say.
    std::vector<int> configLinesNotRead;
    // The network endpoint
    std::string rigctldAddress;  // where it listens; the loopback address unless configured
    int rigctldPort = 0;         // 0: off
    // The transmit time-out (see keys/transmit_timeout.h)
    int transmitLimitSeconds = 600;             // keldar.cfg "txlimit="; 0: none
};

// The radio link: its phase, the radio it found, and the exchanges it carries (see link/exchange.h).
struct LinkState {
    bool connectedBefore = false;  // once the first connection was made: later ones are reconnections
    // What the first frequency answer (nine digits) runs to connect (start-up sets
    // it): the display that receives the answer lies below identification.
    void (*connectRadio)(Panel&, const std::string& answer) = nullptr;
    std::unique_ptr<SerialPorts> rigctldPorts;  // the radio's port through rigctld, when the radio line says so
    // The radio identification found
    int radioId = 0;             // 0 until the radio has said its ID
    int frequencyDigits = 0;     // digits of the radio's own frequency answers; 0 until heard
    int unreadableAnswers = 0;   // answers from the radio that could not be read at all
    bool radioOwnSwap = false;
    // The line: what came on it, its phase and how it has fared since it opened
    std::string receivedText;     // bytes from the radio not yet taken as whole answers
    // A fresh panel talks over whatever port it is given; start-up says Closed when
    // the radio's port would not open.
    LinkPhase linkPhase = LinkPhase::Opening;
    bool linkOutage = false;      // from a reported loss until the radio answers again (in any phase)
    // A frequency answer has been shown since the radio was identified: the keys act
    // on that frequency, so until then they say "nc" as before the connection.
    bool frequencyShown = false;
    long long nextReopenMs = 0;   // when the closed port is tried next
    int silentTicks = 0;          // timer ticks since the radio last answered
    long long startedMs = 0;      // when start-up began: the operator's wait for the radio counts from it
    long long linkOpenedMs = 0;   // when the radio port last opened (at start: startedMs)
    std::size_t bytesSinceOpen = 0;
    bool onlyRefusalsSinceOpen = true;  // while every byte since then was part of "?;"
    // The port has opened: 5 s without the radio's first answer are to be told, once.
    bool noAnswerToTell = false;
    // Counts identifications begun: a step of an earlier one (ended by a lost line,
    // a silent radio or the way out) does nothing when its answer comes late.
    long long identificationRun = 0;
    // Exchanges with the radio
    std::deque<Exchange> exchangesWaiting;
    std::optional<Exchange> exchangeInFlight;
    std::deque<std::pair<Exchange, ExchangeEnd>> exchangesEnded;  // not yet told to their askers
    long long lastExchangeId = 0;
    // Counts the panel's frequency and mode settings: a poll answer sent before the
    // latest one tells of the radio as it was and must not land in a band record.
    int settingsSent = 0;
    LinkLearning linkLearning;        // the radio's answer time and the queries it leaves unanswered
    std::optional<long long> frequencyHeardMs;  // when the last frequency answer came; none before the first
    int frequencyHeardSettings = 0;   // settingsSent then
};

// The debug trace (debug.dat).
struct TraceState {
    std::unique_ptr<LineFile> traceFile;
    long long traceBytes = 0;                       // written to the trace file since it began
    long long traceLimitBytes = 10LL * 1024 * 1024;  // then it moves to debug.dat.1 and a new one begins
    bool traceFailed = false;                       // once a line could not be written (told once)
    std::string traceLine;
};

// The relay: another program's CAT port passed through to the radio.
struct RelayState {
    std::string relayChunk;
    std::string relayBuffer;
    // Another program (the relay or a network client) worked the radio since the operator's
    // last key: what it set is shown, not sent again, and the band records keep the
    // operator's own frequencies and modes.
    bool tunedElsewhere = false;
    bool relayKeyed = false;  // the other program keyed the transmitter and has not unkeyed it
    bool relayOpen = false;  // once the relay port is open: a reconnection of the radio keeps it
};

// The network endpoint (Hamlib's network daemon protocol).
struct NetworkState {
    bool networkListening = false;
    std::vector<NetworkClient> networkClients;
    // The radio's mode and width as a program last set or read them, repeated to
    // programs while the panel has set neither since.
    struct HeardMode {
        std::string mode;   // "MD0x;"; "" when not known
        std::string width;  // the width answer of the same time
        int settingsSent = 0;
        int modeNumber = 0;
        int widthSetting = 0;
    } heardMode;
};

// The key interpreter: the key being handled, its state and entries, and what it said for the repeat key.
struct KeyState {
    // What was said for the key being handled, and for the last key that said
    // anything: the repeat key says that again.
    bool keyBeingAnswered = false;
    std::vector<SaidRecording> keyAnswer;
    std::vector<SaidRecording> lastAnswer;
    KeyTurn keyTurn{};            // the key being answered, or the last one pressed
    KeyTurn lastAnswerTurn{};     // the key whose words lastAnswer holds
    bool keyReadAsked = false;    // the key being answered waits for the radio's answer to go on
    std::vector<long long> keyReads;  // the exchanges of its reads: a later key abandons them
    bool commandNotCarried = false;  // the key being answered asked what the radio cannot do
    bool recallAnnouncePending = false;  // a recalled channel is announced with the next frequency answer
    int currentKey = 0;
    std::optional<int> heldKey;  // the code the held key came with, before the chain rewrites currentKey; none once let go
    InputState inputState = InputState::Idle;
    // 0: no quit; from Q on, 1 plus the frequency answers shown since (the second ends the program).
    int quitPending = 0;
    bool frequencyEntryActive = false;
    // The typed frequency as one number; none after Escape, when Enter ends no entry.
    std::optional<int> enteredNumber;
    int integerDigits = 0;
    bool pointTyped = false;
    int entryBandIndex = 0;  // the band of the typed MHz, taken at the point
    ChannelAction channelAction = ChannelAction::None;
    int channelBank = 0;
    bool bankDigitAwaited = false;  // after B in a channel action: the next digit is the bank
    std::optional<int> lastChannelBank;  // of the last recall, for the next-channel key; none: no bank to step
    int lastChannel = 0;
    LevelFunction lastFunction = LevelFunction::None;
    std::string menuNumberText;
    std::string menuValueText;
    std::string enteredDigits;     // the digits of a frequency entry as typed, leading zeros kept
    int quitTicks = 0;             // timer ticks since a quit began to wait for the radio
    bool helpKeyPending = false;   // after H: the next key is explained, not done
    // A tuning key moved the frequency: it is said when the key is let go, so that a
    // held key tunes on in silence and fast tapping cuts its own words.
    bool frequencyToSay = false;
};

// The polling timer, the meters, and the transmitter's state.
struct MeterState {
    // When an operation (not the counter's wrap) last set tickCounter back; none since the wrap.
    std::optional<long long> tickCounterRestartedMs;
    bool awaitingAnswer = false;
    bool pollToggle = false;
    int tickCounter = 0;
    bool transmitKeyed = false;   // the operator keyed the transmitter (Space)
    int meterBeforeTransmit = 0;  // meterSelection as Space found it; put back when it unkeys
    int swrHoldTicks = 0;
    std::string swrPeakText;
    bool tuneMetering = false;
    bool transmitOffOwed = false;  // a "TX0" did not reach the radio; it is sent again until it does
    bool unkeyedForStop = false;   // Ctrl-Z found the transmitter keyed and unkeyed it
    std::optional<TransmitOffRetry> transmitOffRetry;  // while a failed "TX0" is tried again
    bool stopPending = false;       // Ctrl-Z came: the program stops once the radio is unkeyed
    bool stopWaitsForRadio = false; // what Ctrl-Z sent (power and mode put back) has not all gone out
    std::optional<long long> keyedSinceMs;      // when the transmitter was keyed, by anyone
    bool transmitTimeoutWarned = false;         // the warning before the time-out was said
    bool alcMetering = false;  // after F11: the timer meters ALC, not the S-meter
    int alcPeak = 0;
    int sMeterValue = 0;
};

// The radio's functions and levels as the panel last set or read them.
struct RadioSettings {
    int txPower = 0;
    bool tunerEnabled = false;
    int agcMode = 0;  // the radio's own AGC code (GT0), stepped through the model's cycle
    bool monitorOn = false;
    std::string monitorLevel;
    bool notchOn = false;
    ContourState contourState = ContourState::Off;
    int squelchLevel = 0;
    int keyerSpeed = 0;
    // Receiver functions
    bool preampOn = false;
    int preampLevel = 0;
    bool attenuatorOn = false;
    bool noiseBlankerOn = false;
    int noiseBlankerLevel = 0;
    std::optional<bool> noiseReductionState = false;  // none: the radio did not say
    int noiseReductionLevel = 0;
    bool processorOn = false;
    int processorLevel = 0;
    bool breakInOn = false;
    bool voxOn = false;
    // Levels
    int widthSetting = 0;
    int ssbWidth = 0;
    int cwWidth = 0;
    int rfGain = 0;
    int afGain = 0;
    int micGain = 0;
    int contourFrequency = 0;
    int peakOffset = 25;  // audio peak filter offset, 0-50 in 10 Hz steps; 25 is centre
    bool widthWordsMuted = false;
};

// Frequency, mode, VFOs, band, repeater shift and tone as the panel holds them.
struct TuningState {
    std::string displayFrequency;
    bool wideFmPreferred = false;
    int savedModeNumber = 0;  // modeNumber before K went to CW for the keyer; put back when it is left
    int bandIndex = 0;
    int modeNumber = 0;  // 1 LSB, 2 USB, 3 CW, 4 AM, 5 narrow FM, 6 C4FM, 7 FM (panel/tables.cpp); 0 unknown
    bool vfoBActive = false;
    int frequencyHz = 0;
    std::string lastFrequencyAnswer;
    std::string vfoAText;
    std::string vfoBText;
    std::string keptToneText;      // the FM tone kept while the D key is in C4FM; "" for none
    bool toneEntryPending = false;  // digits of a tone are being typed; records keep no tone meanwhile
    // No savmem.dat at start: the start band is taken from the radio as it is,
    // not tuned to a record the operator never chose.
    bool bandFromRadio = false;
    // Repeater shift and tones
    bool shiftSelection = false;  // the band's repeater shift is on
    std::string toneText;  // three digits; "" for no tone, and the digits typed so far while a tone is entered
    bool toneActive = false;
    bool dcsSelected = false;
    bool toneFromEntry = false;  // the tone being set was typed: it is confirmed, not read out
};

// The band records and the memory channels (savmem.dat).
struct BandMemory {
    // By band number (index 0 unused)
    std::array<BandRecord, kBandCount + 1> bandStack;
    std::array<std::optional<ChannelRecord>, kChannelCount> memoryChannels;  // none: an empty channel
    // savmem.dat is left as start-up found it (unreadable, or foreign without a copy):
    // it is never saved over in this run.
    bool memoryFileLeftAlone = false;
};

// All state of the panel, in sections by concern. A fresh Panel is a fresh program.
struct Panel {
    explicit Panel(Services s) : io(s) {}
    Services io;

    // Start-up and main loop
    std::string programVersion;
    std::string titleLine;
    bool runFlag = false;
    long long nextTickMs = 0;  // when the loop's next 50 ms tick is due (0: not yet started)
    LinkReports reports;
    RadioSetting radio;  // what carries the commands: the CAT link, or Hamlib's rigctld

    // Problems already told (see panel/problems.h)
    std::vector<std::string> problemsTold;

    SpeechState speech;
    Configuration config;
    LinkState link;
    TraceState trace;
    RelayState relay;
    NetworkState network;
    KeyState keys;
    MeterState meters;
    RadioSettings settings;
    TuningState tuning;
    BandMemory bands;
};

// Cuts a text to the length an assigned text may have.
inline std::string CutText(std::string text, std::size_t limit = kTextLimit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}
