// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <utility>
#include <vector>

struct Panel;

// Which configured repeater shift a menu command carries, and in what form.
// The values are the band indexes of the band-stack table.
enum class ShiftBand { TenMetres = 10, SixMetres = 11, TwoMetres = 12, SeventyCm = 13 };
enum class ShiftForm {
    FirstThree,     // the first three characters
    Whole,          // the text as configured
    FirstCharacter, // its first character only
    FourDigits,     // "00" + first three, or "0" + all four when it has four characters
    PaddedToFour,   // the text with leading zeros to four digits
};

// How a radio switches its contour and audio peak filter.
enum class ContourForm {
    FourDigit,  // "CO00"/"CO02" + 0000|0001 switch contour/APF, "CO01" + Hz, "CO03" + APF offset 0-50
    TwoDigit,   // "CO00" + 00 off, 01 contour, 02 APF; "CO01" + frequency in 100 Hz
};

// How a radio takes a tone: CTCSS number and DCS code.
enum class ToneForm {
    ThreeDigit,  // "CN00" + 3-digit CTCSS number, "CN01" + 3-digit DCS index
    TwoDigit,    // "CN0" + 2-digit CTCSS number; no DCS
};
// One setting of the AGC key: the radio's "GT0" digit and the word said for it.
struct AgcStep {
    int code;
    std::string word;
};
struct ShiftMenuCommand {
    std::string prefix;
    ShiftBand band;
    ShiftForm form;
};

// Everything that differs between the radio models, keyed by the radio's ID.
struct RadioModel {
    int id = 0;                                  // 0: the row of every unlisted model
    int frequencyDigits = 9;                     // FA/FB digits the table expects (answers may say otherwise)
    int topBand = 13;                            // highest band-stack band it has: 11 for HF and 6 m only
    int topFrequencyHz = 470000000;              // the highest frequency "FA"/"FB" take
    bool ownVfoSwap = false;                     // a VFO swap leaves the band record alone
    bool unsupported = false;                    // the panel says "ftx" and ends
    std::vector<ShiftMenuCommand> shiftMenu;     // repeater shifts programmed at identification
    bool hasProcessor = true;                    // queries and toggles the speech processor
    std::string processorQuery = "PR0";          // answer digit follows these letters
    std::string processorOnCommand = "PR01";
    std::string processorOffCommand = "PR00";
    int processorLevelMax = 100;                 // the value a too-high level is set to
    int processorLevelAbove = 100;               // levels above this are too high
    int noiseReductionLevelMax = 15;             // the value a too-high level is set to
    int noiseReductionLevelAbove = 14;           // levels above this are too high
    int menuNumberLength = 3;                    // digits of a radio menu number
    int menuValueOffset = 6;                     // first character of the value in an EX answer
    std::string tunerStartCommand = "AC002";
    bool hasC4fm = false;                        // C4FM exists: the D key, and M passes it
    bool hasVfoSelect = true;                    // "VS0" selects VFO A for receiving
    std::string widthCommand = "SH0";            // the filter width follows as 2 digits
    std::string widthQuery = "SH0";              // reads the width: the answer ends in its 2 digits
    ContourForm contourForm = ContourForm::FourDigit;
    ToneForm toneForm = ToneForm::ThreeDigit;
    bool dcsMenu = false;                        // menu 086 switches the DCS code bank
    std::string splitOnCommand = "FT3";          // transmit on VFO B
    std::string splitOffCommand = "FT2";         // transmit on VFO A
    bool hasZeroIn = true;                       // "ZI" in CW
    int preampStages = 2;                        // "PA0" + 1 .. stages
    int maxPowerWatts = 200;                     // the most "PC" sets; an unlisted radio may take 200 W
    std::string splitQuery = "FT";               // asks which VFO transmits: answer digit 1 is VFO B
    int rfGainMax = 255;                         // "RG0" + 000 .. this
    int squelchMax = 255;                        // "SQ0" + 000 .. this
    bool hasAutoNotch = true;                    // "BC0" switches the auto notch
    bool hasNoiseBlankerLevel = true;            // "NL0" sets the noise blanker level
    bool hasNarrowFm = true;                     // mode "B"; without it FM is always wide
    std::vector<AgcStep> agcCycle = {{1, "fast"}, {2, "mid"}, {3, "slow"}};  // the AGC key's steps
    bool known = true;                           // false: the row of every unlisted model
    std::string transmitQuery = "TX";            // answer digit: 0 receiving, 1 or 2 transmitting
    std::string transmitOffCommand = "TX0";
    // What programs are told the radio has (Hamlib's state block).
    int vhfPowerWatts = 0;                       // the most on 2 m and 70 cm; 0: maxPowerWatts
    bool receivesAirAndUhfOnly = false;          // above 56 MHz: 118-164 and 420-470 MHz alone
    std::vector<int> attenuatorDb = {6, 12, 18}; // "RA0" steps
    std::vector<int> preampDb = {10, 20};        // "PA0" stages 1 ..
    int ritMaxHz = 9999;                         // clarifier offset either way
    int ifShiftMaxHz = 1200;                     // "IS0" either way
};

// One amateur band a model transmits on, in Hz.
struct TransmitBand {
    long long lowHz;
    long long highHz;
    int band;  // the band-stack index: 1 (160 m) .. 13 (70 cm)
};
// The bands the model transmits on: the amateur bands up to its top band.
std::vector<TransmitBand> TransmitBandsOf(const RadioModel& model);
// The ranges the model receives, in Hz, lowest first.
std::vector<std::pair<long long, long long>> ReceiveRangesOf(const RadioModel& model);
// The most power the model gives on a band, in watts.
int PowerLimitWatts(const RadioModel& model, int band);

// The row of the table for a radio ID; unknown IDs get the default row.
const RadioModel& ModelOfId(int radioId);
// The row for the panel's identified radio.
const RadioModel& ModelOf(const Panel& p);
// Digits of the radio's frequency fields: as its answers showed, else as the table says.
int FrequencyDigitsOf(const Panel& p);
// The highest frequency the model tunes, in Hz.
int TopFrequencyHz(const RadioModel& model);
// The lowest frequency every radio here receives.
constexpr long long kLowestFrequencyHz = 30000;
// True when `hz` lies within the radio's coverage, from 30 kHz to its top.
bool InCoverage(const RadioModel& model, long long hz);
// The ID from the four characters after "ID" in an answer.
int RadioIdFromAnswer(const std::string& answer);

// The radio's command for a filter width step.
std::string WidthCommand(const RadioModel& model, int widthSetting);
// The commands that bring the contour to `contourState` (0 off, 1 contour, 2 audio peak).
std::vector<std::string> ContourSwitchCommands(const RadioModel& model, int contourState);
// The commands that put contour and audio peak into their start-up state: contour off at 1200 Hz.
std::vector<std::string> ContourResetCommands(const RadioModel& model);
// The command for the contour frequency (Hz, 100-3200) or, with the contour state's
// digit 2 (ContourState::AudioPeak), the audio peak offset (0-50) — whichever the level key adjusts.
std::string ContourLevelCommand(const RadioModel& model, int contourState, int value);
// "CN" command of a CTCSS tone number (0-49) in the model's form.
std::string CtcssToneCommand(const RadioModel& model, int toneNumber);
// True when the radio takes DCS codes at all.
bool HasDcs(const RadioModel& model);
