#include "job_request.h"

#include "job_paths.h"

QString JobRequest::reportPath() const
{
    return outputFileFor(structurePath, jobName);
}

QString JobRequest::launchCommand() const
{
    return ::launchCommand(xtbFolder, finalCommand);
}
