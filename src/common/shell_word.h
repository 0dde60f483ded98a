// Writing a text into /bin/sh command text so that the shell reads it back as
// exactly one word, with nothing expanded.
#pragma once

#include <QString>

// The text unchanged when it holds only ASCII letters, digits and . _ - + / , : = %;
// otherwise enclosed in single quotes, each inner ' written as '\''. The empty text
// becomes '' so that it still stands as one (empty) word.
QString shellWord(const QString &text);
