// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/problems.h"

#include <algorithm>

#include "panel/panel.h"
#include "panel/text.h"

// A line may quote what a file or another program holds: shown whole, never obeyed.
void ReportProblem(Panel& p, const std::string& line) {
    const std::string shown = VisibleText(line);
    if (p.io.messages) p.io.messages->Tell(shown);
    if (p.trace.traceFile) p.trace.traceFile->WriteLine(CutText(shown));
}

bool ReportProblemOnce(Panel& p, const std::string& line) {
    auto& told = p.problemsTold;
    // Whole lines are compared, so different wording counts as new.
    if (std::find(told.begin(), told.end(), line) != told.end()) return false;
    told.push_back(line);
    ReportProblem(p, line);
    return true;
}

void TellOperator(Panel& p, const char* recording) {
    if (p.reports.problemHeard) p.reports.problemHeard(p, recording);
}
