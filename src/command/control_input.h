// The xtb control input ("Input file") composed from the settings: up to ten
// blocks in a fixed order, each line ending with a line feed; empty when no
// option needs one.
#pragma once

#include "settings_snapshot.h"

QString composeControlInput(const SettingsSnapshot &settings);
