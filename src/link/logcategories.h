#pragma once
// One logging category per subsystem. The debug window ("-d") collects every message under "n7";
// the data store's trace lines are the ones it exists for.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLink)      // "n7.link": transports, messages, the link engine
Q_DECLARE_LOGGING_CATEGORY(lcDevice)    // "n7.device": the device model, menus and sessions
Q_DECLARE_LOGGING_CATEGORY(lcMimic)     // "n7.mimic": pixel maps, the LCD and the panel
Q_DECLARE_LOGGING_CATEGORY(lcApp)       // "n7.app": start-up, configuration and windows
Q_DECLARE_LOGGING_CATEGORY(lcDataStore) // "n7.datastore": the data store functions' trace lines

// The name every category above starts with.
inline constexpr char kLogCategoryRoot[] = "n7";
