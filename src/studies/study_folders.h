// Writing a planned study to disk: its folder, each job's folder laid out as "RUN JOB"
// lays it out (a frame written as an XYZ file of its own first), and
// tovalin-study.json. Runs off the GUI thread: a thousand folders take a while.
#pragma once

#include "study_plan.h"

#include <functional>
#include <optional>

// The one error line when a step fails; what earlier steps made stays. Warnings (a
// missing GFN0 parameter file) go to `warn`, each different line once.
std::optional<QString> writeStudyFolders(const StudyPlan &plan,
                                         const std::function<void(const QString &)> &warn);
