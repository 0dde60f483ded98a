// What a click on a structure writes into the four input/output fields.
#pragma once

#include <QString>

struct SelectionFields
{
    QString fullPath;  // "Full path to structure:"
    QString fileName;  // "Selected structure:"
    QString folder;    // "Path to structure:"
    QString jobFolder; // "Job folder:"
};

// The job folder shown is the folder, "/" and the job name as they stand, so a file
// under the root gives "//job_1"; the launcher computes the real folder itself.
SelectionFields selectionFields(const QString &structurePath, const QString &jobName);
