// A stand-in for xtb: a shell script run where behaviour must be forced (a job that
// waits for a file, ignores TERM, fails).
#pragma once

#include <QByteArray>
#include <QString>

// An executable shell script named xtb in the folder, which is made when missing.
bool writeStandIn(const QString &folder, const QByteArray &body);
