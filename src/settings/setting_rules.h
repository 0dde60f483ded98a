// What the task and method texts mean to the rest of the program. Texts are
// compared exactly, whole and case-sensitive, with the selectors' item texts.
#pragma once

#include <QString>

// "Geometrical optimization" and "Optimization + Frequencies": the tasks that use the
// optimization details.
bool isOptimizationTask(const QString &task);

// "MD simulation": the task that uses the MD settings.
bool isMdTask(const QString &task);

// Spin polarization exists only for GFN1-xTB and GFN2-xTB.
bool hasSpinPolarization(const QString &method);
