/*
 * Works out the report path and the shell line afresh from the request's fields.
 */
#include "job_request.h"

#include "command/launch_command.h"
#include "job_paths.h"

QString JobRequest::reportPath() const
{
    return outputFileFor(structurePath, jobName);
}

QString JobRequest::launchCommand() const
{
    // Without the leading :: the name would find this member function, not the free one.
    return ::launchCommand(xtbFolder, finalCommand);
}
