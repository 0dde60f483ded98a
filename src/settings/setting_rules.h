// What the task and method mean to the rest of the program.
#pragma once

#include "setting_items.h"

// Geometry optimization and optimization + frequencies: the tasks that use the
// optimization details.
bool isOptimizationTask(Task task);

// The task that uses the MD settings.
bool isMdTask(Task task);

// Spin polarization exists only for GFN1-xTB and GFN2-xTB.
bool hasSpinPolarization(Method method);
