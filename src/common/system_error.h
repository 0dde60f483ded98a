// The operating system's reason for a failure, as the program prints it.
#pragma once

#include <QString>

// The text of an errno value in the system's language ("No such file or directory").
QString systemErrorText(int error);
