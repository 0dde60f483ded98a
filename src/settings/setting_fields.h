// Every setting of the snapshot as the window shows it: its key, the control it is read
// from, and its value as that control's text (the selector's item text, the field's
// text, "true" or "false" for a check box). One table, used to store a snapshot as
// text, to put a stored snapshot back into the window, and by the tests to set and
// compare settings by name.
#pragma once

#include "command/settings_snapshot.h"

#include <QString>

#include <functional>
#include <vector>

struct SettingField
{
    enum Control { Selector, TextField, CheckBox };

    const char *key;        // a stable name: "task", "method", "charge", ...
    const char *objectName; // the control it is read from: "comboBox", ...
    Control control;
    // The setting as the control shows it.
    std::function<QString(const SettingsSnapshot &)> shownText;
    // Sets the setting from what the control would show; false for a text the
    // control cannot show (no such item), which leaves the snapshot as it was.
    std::function<bool(SettingsSnapshot &, const QString &)> setFromShownText;
};

// In the order of the controls on the three tabs, then the input/output fields.
const std::vector<SettingField> &settingFields();

// The field of that key; null when there is none.
const SettingField *settingField(const QString &key);
