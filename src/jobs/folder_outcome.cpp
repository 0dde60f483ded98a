#include "folder_outcome.h"

#include "common/paths.h"
#include "outcome_rules.h"

JobOutcome outcomeFromFolder(const JobOutcome &process, const ReportValues &report,
                             const JobRequest &request)
{
    JobOutcome told = refineOutcome(process, report);
    // Only a completed job is checked: the others' figures are not used anyway.
    if (told.kind != JobOutcome::Completed)
        return told;
    return withConstraintCheck(
        told, checkConstraintsKept(request.jobFolder, paths::fileName(request.structurePath)));
}
