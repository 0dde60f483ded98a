/*
 * Fills a window's backends: the built-in kinds first, then the registered ones in the order they
 * were registered.
 */
#include "backend_list.h"

#include "jobs/local_backend.h"
#include "slurm/slurm_backend_kind.h"

#include <vector>

namespace {

std::vector<BackendKind> &registeredKinds()
{
    // Created on first use, so registering works even during another file's static initialisation.
    static std::vector<BackendKind> kinds;
    return kinds;
}

} // namespace

void addBackends(JobBackends &backends, JobMonitor *carrier)
{
    backends.add(LocalBackend::kind(carrier));
    backends.add(slurmBackendKind());
    for (const BackendKind &kind : registeredKinds())
        backends.add(kind);
}

void registerBackendKind(const BackendKind &kind)
{
    registeredKinds().push_back(kind);
}
