// How a job ended, told from both its process and its report: xtb ends a failed
// optimization, and a dynamics it broke off as unstable, with exit status 0, and the
// report is the only place that says so;
// an exit status of 1 may be an input error with xtb's reason in the report, or a
// run stopped from outside. Pure functions over values.
#pragma once

#include "constraints/constraint_check.h"
#include "job_state.h"
#include "results/report_values.h"

#include <QString>

// The outcome of a job whose process ended with `process` (JobOutcome::fromWaitStatus,
// stoppedByUser(), couldNotStart(), a scheduler's ending, or Unknown when no exit
// status is known) and whose report read as `report`. The rules, in order:
//   1. Stopped by the user, could not start, the scheduler's endings (time limit,
//      memory limit, cancelled, node failure), a death by signal (an exit status
//      above 128 counts as one: xtb's crashes end in SIGABRT, 134), and outcomes
//      already refined stay as they are: the report cannot tell more.
//   2. An [ERROR] block in the report: XtbError, whatever the exit status, with
//      xtbErrorCause() as the detail.
//   3. The report reached its end ("* finished run on …"):
//      - a non-zero exit status stays Failed;
//      - a dynamics xtb broke off ("MD is unstable"): MdUnstable, with the detail
//        "MD unstable: ended at t of T ps", t the time of the last progress line
//        (xtb prints none at the step it breaks off at) and T the run's length;
//      - an optimization that failed to converge: NotConverged, with the detail
//        "optimization did not converge in n cycles";
//      - otherwise Completed (exit status 0, or -1 when unknown).
//   4. No report at all (no line read): the process's ending stands (Unknown when
//      none is known): a command that was not found, or a final command edited to
//      write the report elsewhere, says nothing about xtb.
//   5. The report stops without its end: Crashed, exit status kept (a run stopped
//      from outside by SIGTERM ends so, with exit status 1).
JobOutcome refineOutcome(const JobOutcome &process, const ReportValues &report);

// A refined outcome with the check of the job's constraints (constraint_check.h): a
// completed job that did not keep them is ConstraintsNotKept, the check's line its
// detail; one whose constraints could not be checked stays completed, with that line
// as its detail. Every other outcome, and every other check, leaves it as it is: a job
// that failed has no geometry to hold to its constraints.
JobOutcome withConstraintCheck(const JobOutcome &outcome, const ConstraintCheck &check);

// xtb's root cause of an error without the name of the routine that raised it:
// "-1- solv_model_loadInternalParam: solvent: 'x' is not parametrized" gives
// "solvent: 'x' is not parametrized". A leading word of letters, digits and "_"
// followed by ": " is the routine (only the first one); the headline when the block
// has no "-1-" line.
QString xtbErrorCause(const ReportMessage &error);

// One line for when a job ends:
//   "job_1: optimization converged in 4 cycles, E = -11.391867 Eh"
//   "job_1: optimization did not converge in 3 cycles, E = -11.386750 Eh"
//   "job_2: xtb error: solvent: 'x' is not parametrized"
//   "job_3: MD finished, 2.0 ps, average Etot = -11.363762 Eh"
//   "job_8: MD unstable: ended at 0.0 of 1.0 ps"
//   "job_5: frequencies, E = -11.388269 Eh, G = -11.335478 Eh, 1 imaginary frequency,
//    Hessian at a geometry that is not fully optimized"
//   "job_6: single point, E = -5.070544 Eh"
//   "job_4: stopped by the user", "job_7: crashed: killed by signal 6 (Aborted)"
//   "job_9: constraints not kept: distance 1,2: target 1.200 Å, found 1.008 Å;
//    optimization converged in 5 cycles, E = -5.062186 Eh"
// Energies in Eh with six decimals; other outcomes as describeOutcome() says them. A
// completed job's detail (what could not be checked) follows its figures after "; ".
QString jobEndSummary(const QString &jobName, const JobOutcome &outcome,
                      const ReportValues &report);
