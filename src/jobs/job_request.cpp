/*
 * Builds the report's path and the shell line from the request's fields, storing neither.
 */
#include "job_request.h"

#include "command/launch_command.h"
#include "common/paths.h"

QString JobRequest::reportPath() const
{
    return paths::join(jobFolder, jobName + QStringLiteral(".out"));
}

QString JobRequest::launchCommand() const
{
    return ::launchCommand(xtbFolder, finalCommand);
}
