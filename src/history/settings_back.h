// "Load settings back": a job's settings, structure and name put back into the main
// window, as a user would set them, so the job can be run again or one thing changed.
#pragma once

#include "jobs/job_request.h"

class Ui_MainWindow;

// The structure is listed (when it is not yet) and clicked, the job name typed, and
// every setting of the snapshot chosen, typed or ticked in the order of the settings
// table, so that the window's own rules run as they do for a user. A count of
// unpaired electrons that the structure's shell type does not offer stays as the
// window offers it.
void loadSettingsBack(Ui_MainWindow &ui, const JobRequest &request);
