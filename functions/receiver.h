#pragma once

struct Panel;

// Switches the preamp over (stage 2 when preampLevel is 2 or more), says so,
// sends it and shows the status list.
void TogglePreamp(Panel& p);
