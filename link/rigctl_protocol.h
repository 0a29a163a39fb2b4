// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct RadioModel;

// Hamlib's network daemon protocol (what its "NET rigctl" model speaks over TCP),
// turned into the radio's own CAT commands. Pure: no ports, no panel state.

enum class RigctlCommand {
    GetFreq, SetFreq, GetMode, SetMode, GetVfo, SetVfo, GetPtt, SetPtt,
    GetSplitVfo, SetSplitVfo, GetSplitFreq, SetSplitFreq, GetLevel, SetLevel,
    GetPowerstat, GetLockMode, CheckVfo, DumpState, GetVfoInfo, Quit, Unknown,
};

// Hamlib's result codes, as "RPRT" lines carry them (negated).
enum RigctlCode {
    kRigctlOk = 0,
    kRigctlInvalid = 1,        // an argument the command cannot take
    kRigctlNotImplemented = 4,
    kRigctlTimeout = 5,        // the radio did not answer
    kRigctlIo = 6,             // the radio could not be reached
    kRigctlProtocol = 8,       // an answer the command cannot read
    kRigctlRejected = 9,       // the radio answered "?;"
    kRigctlNotAvailable = 11,  // this model has no such function
};

struct RigctlRequest {
    RigctlCommand command = RigctlCommand::Unknown;
    std::string longName;           // as an extended answer echoes it; the word sent when unknown
    std::vector<std::string> args;  // the words after the command
    // 0: the default protocol; otherwise the record separator of the extended
    // protocol ('\n' for a leading '+', else the punctuation the line began with).
    char separator = 0;
};

// Reads one line (without its newline): a one-letter command or "\" and a long
// name, arguments separated by blanks, an optional leading "+", ";", "|" or ",".
RigctlRequest ParseRigctlLine(std::string_view line);

// The request's arguments without the VFO that clients in Hamlib's VFO mode put
// in front of them (this endpoint works on the panel's VFO).
std::vector<std::string> RequestArguments(const RigctlRequest& request);

// What the panel knows of the radio that a request depends on. The panel always
// receives on VFO A; in split it transmits on VFO B.
struct RigctlContext {
    const RadioModel* model = nullptr;
    bool split = false;       // transmitting on VFO B
    int frequencyDigits = 0;  // as the radio answers; 0: as its model row says
    // What the panel knows already, answered without a trip to the radio.
    bool transmitting = false;     // keyed by the operator or by a program
    long long receiveHz = 0;       // VFO A as the poll heard it a moment ago; 0: not fresh
    std::string modeAnswer;        // the radio's "MD0x;" as lately heard or set; "": not known
    std::string widthAnswer;       // its width answer of the same time; "": not known
};

// One CAT command for the radio (without ";") and the letters its answer starts
// with; no letters when the command has no answer.
struct CatStep {
    std::string command;
    std::string answerLetters;
};

// What a request needs: CAT steps to run in order, or an answer right away.
struct RigctlPlan {
    std::vector<CatStep> steps;
    bool answered = false;  // no radio needed: values and code below are the answer
    std::vector<std::string> values;
    int code = kRigctlOk;
};

struct RigctlResult {
    std::vector<std::string> values;
    int code = kRigctlOk;
};

// The CAT steps a request becomes for this model, or its immediate answer.
RigctlPlan PlanRigctlRequest(const RigctlRequest& request, const RigctlContext& context);
// The answer from the radio's answers to the plan's steps, in order ("" where
// none came, "?;" where the radio refused).
RigctlResult FinishRigctlRequest(const RigctlRequest& request, const RigctlContext& context,
                                 const std::vector<std::string>& answers);
// The bytes sent back for a result, in the request's protocol form.
std::string FormatRigctlReply(const RigctlRequest& request, const RigctlResult& result);

// The state block "\dump_state" sends: what the model tunes and what keldar can do with it.
std::vector<std::string> DumpStateLines(const RadioModel& model);

// Hamlib's mode word for a radio mode code (the character after "MD0"); "" for none.
std::string HamlibModeOfRadioCode(char code);
// The radio's mode code for a Hamlib mode word a client may set; 0 for any other word.
char RadioCodeOfHamlibMode(std::string_view mode);
// The passband in Hz of a filter width step in a mode (radio code); 0 when the mode has none.
int PassbandOfWidthStep(char modeCode, int step);
// The width step for a passband in Hz: the narrowest that holds it, within the mode's steps; 0 for none.
int WidthStepOfPassband(char modeCode, int hz);
