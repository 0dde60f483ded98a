// Which controls the chosen task and method leave usable. Texts are compared
// exactly, whole and case-sensitive.
#pragma once

#include <QString>

// The "MD settings" page is usable only for a molecular-dynamics run.
bool mdSettingsUsableFor(const QString &task);

// "Optimization details" is usable only for the two tasks that optimize.
bool optimizationDetailsUsableFor(const QString &task);

// Spin polarization exists only for GFN1-xTB and GFN2-xTB.
bool spinPolarizationUsableFor(const QString &method);
