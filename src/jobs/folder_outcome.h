// How an ended job turned out, told from its folder: the outcome of its process refined
// by its report (outcome_rules.h), and for a job that completed, whether xtb kept the
// constraints its control input asked for (constraints/constraint_check.h). Reads the
// folder's files: off the GUI thread.
#pragma once

#include "job_request.h"
#include "job_state.h"
#include "results/report_values.h"

// `report`: the folder's report as read (readJobReport()).
JobOutcome outcomeFromFolder(const JobOutcome &process, const ReportValues &report,
                             const JobRequest &request);
