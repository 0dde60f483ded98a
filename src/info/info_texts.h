// The fixed rich texts of the three information dialogs.
#pragma once

#include <QString>

namespace infotexts {

QString instructions();
QString citations();
QString about();

} // namespace infotexts
