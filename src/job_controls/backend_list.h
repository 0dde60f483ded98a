// The ways of running jobs the window offers, in the order of the Jobs menu. A further
// backend is a folder of its own and one line in addBackends().
#pragma once

#include "jobs/job_backends.h"

class JobMonitor;

// Registers every backend, this computer's first; then those registerBackendKind() added.
void addBackends(JobBackends &backends, JobMonitor *carrier);

// Offers a backend from outside the program's own folders (a test's) in every window
// built from now on.
void registerBackendKind(const BackendKind &kind);
