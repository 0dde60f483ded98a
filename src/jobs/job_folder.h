// Making a job's folder ready to run in, the same for every backend: the folder
// beside the structure, a copy of the structure, for GFN0-xTB the parameter file from
// the xtb folder, and input.inp. What a step made stays when a later step fails. Each
// file takes the place of what was at its name, as a new file: a folder used again may
// hold symbolic links there, and their targets are never written.
#pragma once

#include "job_request.h"

#include <QString>

#include <functional>
#include <optional>

// The one error line to print when a step fails; nothing on success. A study's job
// whose structure is already in its folder (a frame written there) keeps it as it is.
// A missing GFN0 parameter file is only a warning, handed to `warn` when that step is
// reached (before a later step's error): the job runs without it. Symbolic links in a
// folder used again are removed first, with a warning, since the job would write
// through them.
std::optional<QString> prepareJobFolder(const JobRequest &request,
                                        const std::function<void(const QString &)> &warn);
