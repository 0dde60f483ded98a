// Turning a job's report file into the text the "Monitor output" pane shows.
#pragma once

#include <QByteArray>
#include <QString>

// UTF-8 with U+FFFD for bytes that are not; CR LF and lone CR become LF.
QString reportText(const QByteArray &bytes);
