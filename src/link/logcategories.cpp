/*
 * Defines the five logging categories declared in the header, each named under "n7".
 */
#include "link/logcategories.h"

Q_LOGGING_CATEGORY(lcLink, "n7.link")
Q_LOGGING_CATEGORY(lcDevice, "n7.device")
Q_LOGGING_CATEGORY(lcMimic, "n7.mimic")
Q_LOGGING_CATEGORY(lcApp, "n7.app")
Q_LOGGING_CATEGORY(lcDataStore, "n7.datastore")
