// The Slurm cluster in the window's list of backends: its entries, its [slurm] group in
// settings.ini and its page in "Where jobs run…".
#pragma once

#include "jobs/job_backends.h"

BackendKind slurmBackendKind();
