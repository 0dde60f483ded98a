// Every setting of the snapshot by name: its key, the control it is read from, its value
// as that control's text (the selector's item text, the field's text, "true" or "false"
// for a check box) and its value as stored (the selector's value key, see
// settings/setting_items.h; otherwise the same text). One table, used to store a
// snapshot, to read back what older versions stored as texts, to put a stored snapshot
// back into the window, and by the tests to set and compare settings by name.
#pragma once

#include "command/settings_snapshot.h"

#include <QString>

#include <functional>
#include <optional>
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
    // The setting's value by the name it is stored under: "gfn2", "alpb", "-1", ...
    std::function<QString(const SettingsSnapshot &)> valueKey;
    // Sets the setting from its stored name; false for a name that stands for no
    // value, which leaves the snapshot as it was.
    std::function<bool(SettingsSnapshot &, const QString &)> setFromValueKey;
};

// In the order of the controls on the three tabs, then the input/output fields.
const std::vector<SettingField> &settingFields();

// The field of that key; null when there is none.
const SettingField *settingField(const QString &key);

// Why a text kept elsewhere (a job's record) may not be put into the field: the
// number fields go into the command line and the control input as they are, so they
// take plain numbers only; the job name names the job's folder and report. Nothing
// when it may. What a person types is the window's to take, not checked here.
std::optional<QString> loadBackProblem(const SettingField &field, const QString &text);
