/*
 * Splits a structure path into folder and file name, and joins folder and job name.
 */
#include "selection_fields.h"

#include "common/paths.h"

SelectionFields selectionFields(const QString &structurePath, const QString &jobName)
{
    const QString folder = paths::folderPart(structurePath);
    return {structurePath, paths::fileName(structurePath), folder,
            folder + QLatin1Char('/') + jobName};
}
