#pragma once
// The connection and options choices as the configuration keeps them, and the two flows that ask
// the user through the prompt interface and store the answer.

#include "app/appprompts.h"
#include "link/IOIface.h"

class TdatViewer;

// The stored serial connection ("Connection" keys).
TConnectionSettings StoredConnection(const TdatViewer& config);
// Stores a serial connection; a TCP host and port of an earlier connection are cleared.
void StoreConnection(TdatViewer& config, const TConnectionSettings& settings);

TOptionValues StoredOptions(const TdatViewer& config);
void StoreOptions(TdatViewer& config, const TOptionValues& values);

// Seconds to 100 ms ticks, exact halves going to the even neighbour (0.75 s gives 8, 1.25 s gives 12).
int SecondsToTicks(double seconds);

// Asks for the serial connection, starting from the stored one. On OK the choice is stored, put
// into `chosen` and the result is true; Cancel leaves the configuration as it was.
bool ChooseConnection(TdatViewer& config, TAppPrompts& prompts, TConnectionSettings* chosen = nullptr);
// Shows the options dialog; OK stores the options. Closing it in any way ends the first run.
bool EditOptions(TdatViewer& config, TAppPrompts& prompts, const QString& caption = {});
