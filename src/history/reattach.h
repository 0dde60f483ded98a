// After a restart: every job the history has as not ended is looked for on the
// backend it ran on, when it is this computer's to look for. One that still runs is
// followed again like a job started in this run; one that is gone is closed, its
// outcome taken from its files. Jobs another computer started are left alone: the
// history may be shared over a network, and only that computer can tell.
#pragma once

#include "common/machine_identity.h"
#include "jobs/job_model.h"

#include <QHash>
#include <QVector>

// What becomes of a job the history has as not ended.
enum class Reattach {
    Follow,       // looked for on its backend, followed when still there
    LeaveAlone,   // another computer's, or another program's here: not followed, stopped
                  // or closed from here
    EndRestarted, // its process was on this computer before it restarted: it is gone
};

// here: this computer now. followerRuns: the program the record names as following
// the job still runs, and is not this one (a second window of Tovalin). A record that
// does not say where it was started (written by an earlier version) is looked for as
// ever.
Reattach chooseReattach(const JobRecord &record, const MachineIdentity &here, bool followerRuns);

// backends: by name ("local", "slurm"). A job of a backend this run does not have is
// closed as well; one its backend is not set up to follow now is left alone. The
// records taken on, in their order: followed or closed here.
QVector<JobRecord> reattachJobs(const QVector<JobRecord> &unfinished, JobModel *model,
                                const QHash<QString, JobBackend *> &backends);
