// A job set up through the window as a user does: a structure loaded and selected;
// and the wait for the job list to empty.
#pragma once

#include "jobs/job_model.h"
#include "support/window_fixture.h"

#include <QString>
#include <QtTest>

// "Load structure" with the file chosen, then a click on its row, as a user does.
void pickStructure(MainWindowFixture &f, const QString &path);

// Copies the water fixture to <folder>/mol/water.xyz and selects it as a user does.
// False when the copy fails.
bool selectWaterIn(MainWindowFixture &f, const QString &folder);

// Sets the xtb folder through File > "Define xtb path", as a user does.
void defineXtbFolder(MainWindowFixture &f, const QString &folder);

// For the initTestCase of window tests that run the system's xtb (/usr/bin/xtb): skips
// them all without it, and gives the xtb of their jobs one OpenMP thread.
void requireSystemXtb();

// Opens the progress window of a job of an earlier run, as the job history does, and
// waits until its report has been read; null when it was not read in time.
QWidget *openStoredJob(MainWindowFixture &f, const JobRecord &job);

// Each watcher's report arrives a moment after its job's shell has ended.
#define WAIT_UNTIL_NO_JOB_IS_LISTED()                                                              \
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 10000)
