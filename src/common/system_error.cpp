/*
 * Decodes strerror's text from the locale's encoding into a QString.
 */
#include "system_error.h"

#include <cstring>

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
