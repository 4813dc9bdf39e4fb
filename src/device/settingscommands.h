#pragma once
// The File menu's commands on the settings tree: saving it as a settings file and printing it.
// Each asks the user through the prompts and tells them of a failure; a cancelled dialog does nothing.

class TDevice;
class TMenuTree;
class TSessionPrompts;

namespace SettingsCommands {

// "Save Settings to File": the tree and the calibration record the device model holds (read in
// full-setup sessions) into the chosen file. True when the file was written.
bool Save(TSessionPrompts& prompts, const TMenuTree& tree, const TDevice& device);
// The print dialog, then the tree as text pages headed by the instrument's identity. True when it
// was printed.
bool Print(TSessionPrompts& prompts, const TMenuTree& tree, const TDevice& device);

} // namespace SettingsCommands
