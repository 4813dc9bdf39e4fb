#pragma once
// The setup session and the whole-instrument commands:
//   0x00EF session control: "FF" opens or refreshes the session, "01" ends it
//   0x0010 save settings (closes every open level), 0x0016 restart,
//   0x0007 default settings (safe level), 0x006F factory settings (full level),
//   0x00EE the program's notice that a menu is about to be read again after a change.

#include "sim/simmodule.h"

class SimSession : public SimModule
{
public:
    using SimModule::SimModule;

    static constexpr int kSave = 0x0010;
    static constexpr int kRestart = 0x0016;
    static constexpr int kDefaults = 0x0007;
    static constexpr int kFactory = 0x006F;
    static constexpr int kMenuChanged = 0x00EE;
    static constexpr int kSessionControl = 0x00EF;

    bool Handle(const Tcommsobj& request, Tcommsobj& reply) override;

private:
    void HandleSessionControl(const Tcommsobj& request, Tcommsobj& reply);
    void HandleCommand(const Tcommsobj& request, Tcommsobj& reply);
};
