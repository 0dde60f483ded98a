// Test cases name settings as "key=value" texts. Each key is one member of the
// settings snapshot and the one control of the window it is read from, so the same
// case can be set up on a snapshot or, as a user would, on the window.
#pragma once

#include "command/settings_snapshot.h"

#include <QStringList>

struct SettingKey
{
    const char *key;
    const char *widget;
    QString SettingsSnapshot::*text = nullptr; // selector item or field text
    bool SettingsSnapshot::*flag = nullptr;    // check box
};

inline const SettingKey settingKeys[] = {
    {"task", "comboBox", &SettingsSnapshot::task},
    {"method", "comboBox_2", &SettingsSnapshot::method},
    {"spinpol", "checkBox_10", nullptr, &SettingsSnapshot::spinPolarization},
    {"charge", "comboBox_5", &SettingsSnapshot::charge},
    {"uhf", "comboBox_6", &SettingsSnapshot::unpairedElectrons},
    {"solvent?", "checkBox", nullptr, &SettingsSnapshot::useSolvent},
    {"model", "comboBox_12", &SettingsSnapshot::solventModel},
    {"solvent", "comboBox_11", &SettingsSnapshot::solvent},
    {"cpus", "lineEdit_6", &SettingsSnapshot::cpus},
    {"grad", "checkBox_8", nullptr, &SettingsSnapshot::gradients},
    {"acc", "lineEdit_7", &SettingsSnapshot::accuracy},
    {"iterations", "lineEdit_11", &SettingsSnapshot::iterations},
    {"etemp", "lineEdit_12", &SettingsSnapshot::electronicTemperature},
    {"cube", "checkBox_20", nullptr, &SettingsSnapshot::densityCube},
    {"cubestep", "lineEdit_14", &SettingsSnapshot::cubeStep},
    {"molden", "checkBox_18", nullptr, &SettingsSnapshot::molden},
    {"espcosmo", "checkBox_19", nullptr, &SettingsSnapshot::espAndCosmo},
    {"spindensity", "checkBox_28", nullptr, &SettingsSnapshot::spinDensityCube},
    {"engine", "comboBox_10", &SettingsSnapshot::optimizer},
    {"level", "comboBox_9", &SettingsSnapshot::optimizationLevel},
    {"cycles", "lineEdit_4", &SettingsSnapshot::cycles},
    {"fix", "checkBox_7", nullptr, &SettingsSnapshot::fix},
    {"fixkind", "comboBox_15", &SettingsSnapshot::fixKind},
    {"constrain", "checkBox_9", nullptr, &SettingsSnapshot::constrain},
    {"constrainkind", "comboBox_18", &SettingsSnapshot::constraintKind},
    {"vip", "checkBox_15", nullptr, &SettingsSnapshot::ionizationPotential},
    {"vea", "checkBox_16", nullptr, &SettingsSnapshot::electronAffinity},
    {"vomega", "checkBox_13", nullptr, &SettingsSnapshot::electrophilicity},
    {"vfukui", "checkBox_17", nullptr, &SettingsSnapshot::fukuiIndexes},
    {"esp", "checkBox_14", nullptr, &SettingsSnapshot::espCharges},
    {"dipole", "checkBox_21", nullptr, &SettingsSnapshot::dipoleMoments},
    {"pop", "checkBox_22", nullptr, &SettingsSnapshot::mullikenPopulation},
    {"cma", "checkBox_23", nullptr, &SettingsSnapshot::shiftToCenterOfMass},
    {"wbo", "checkBox_24", nullptr, &SettingsSnapshot::wibergBondOrder},
    {"lmo", "checkBox_25", nullptr, &SettingsSnapshot::localizedOrbitals},
    {"fod", "checkBox_26", nullptr, &SettingsSnapshot::fodCalculation},
    {"spinpop", "checkBox_27", nullptr, &SettingsSnapshot::spinPopulation},
    {"preopt", "comboBox_8", &SettingsSnapshot::mdPreOptimization},
    {"temp", "lineEdit_8", &SettingsSnapshot::temperature},
    {"restart", "comboBox_4", &SettingsSnapshot::restart},
    {"time", "lineEdit_9", &SettingsSnapshot::time},
    {"hmass", "lineEdit_5", &SettingsSnapshot::hydrogenMass},
    {"dump", "lineEdit_3", &SettingsSnapshot::dump},
    {"sccacc", "lineEdit_10", &SettingsSnapshot::mdAccuracy},
    {"step", "lineEdit_13", &SettingsSnapshot::step},
    {"shake", "comboBox_16", &SettingsSnapshot::shake},
    {"nvt", "comboBox_3", &SettingsSnapshot::nvt},
    {"velo", "comboBox_7", &SettingsSnapshot::writeVelocities},
    {"mdconstrain", "checkBox_5", nullptr, &SettingsSnapshot::mdConstrain},
    {"mdconstrainkind", "comboBox_13", &SettingsSnapshot::mdConstraintKind},
    {"confine", "checkBox_6", nullptr, &SettingsSnapshot::confine},
    {"shape", "comboBox_14", &SettingsSnapshot::confinementShape},
    {"structure", "lineEdit_15", &SettingsSnapshot::selectedStructure},
    {"job", "lineEdit", &SettingsSnapshot::jobName},
};

inline const SettingKey &settingKey(const QString &key)
{
    for (const SettingKey &k : settingKeys)
        if (key == QLatin1String(k.key))
            return k;
    qFatal("unknown setting key %s", qPrintable(key));
}

// "key=value"; a check box is set by "key" alone (checked) or "key=false".
inline void applySetting(SettingsSnapshot &snapshot, const QString &setting)
{
    const int equals = setting.indexOf(QLatin1Char('='));
    const QString key = equals < 0 ? setting : setting.left(equals);
    const QString value = equals < 0 ? QString() : setting.mid(equals + 1);
    const SettingKey &k = settingKey(key);
    if (k.flag)
        snapshot.*k.flag = value != QLatin1String("false");
    else
        snapshot.*k.text = value;
}

inline SettingsSnapshot snapshotWith(const QStringList &settings)
{
    SettingsSnapshot snapshot;
    snapshot.selectedStructure = QStringLiteral("water.xyz");
    for (const QString &setting : settings)
        applySetting(snapshot, setting);
    return snapshot;
}
