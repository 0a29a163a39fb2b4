#pragma once
#include <string>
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
};
struct ShiftMenuCommand {
    std::string prefix;
    ShiftBand band;
    ShiftForm form;
};

// Everything that differs between the radio models, keyed by the radio's ID.
struct RadioModel {
    int id = 0;                                  // 0: the row of every unlisted model
    bool eightDigitFrequency = false;            // FA/FB carry 8 digits instead of 9
    bool ownVfoSwap = false;                     // a VFO swap leaves the band record alone
    bool unsupported = false;                    // the panel says "ftx" and ends
    std::vector<ShiftMenuCommand> shiftMenu;     // repeater shifts programmed at identification
    bool hasProcessor = true;                    // queries and toggles the speech processor
    std::string processorQuery = "PR0";          // answer digit follows these letters
    std::string processorOnCommand = "PR01";
    std::string processorOffCommand = "PR00";
    int processorLevelMax = 100;
    int noiseReductionLevelMax = 15;             // the value a too-high level is set to
    int noiseReductionLevelAbove = 14;           // levels above this are too high
    int menuNumberLength = 3;                    // digits of a radio menu number
    int menuValueOffset = 6;                     // first character of the value in an EX answer
    std::string tunerStartCommand = "AC002";
    bool hasC4fm = false;                        // the D key switches to C4FM
};

// The row of the table for a radio ID; unknown IDs get the default row.
const RadioModel& ModelOfId(int radioId);
// The row for the panel's identified radio.
const RadioModel& ModelOf(const Panel& p);
// The ID from the four characters after "ID" in an answer: 310 is the 241.
int RadioIdFromAnswer(const std::string& answer);
