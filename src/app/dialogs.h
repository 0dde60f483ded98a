// The modal windows the handlers open, behind one small interface: the program
// uses Qt's own dialogs, tests queue the answers a user would give.
#pragma once

#include <QString>
#include <QStringList>

class QDialog;

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Qt's own (non-native) chooser of existing files, without parent or start
    // folder; an empty list when the user cancels.
    virtual QStringList openFileNames(const QString &caption, const QString &filter) = 0;

    // Runs an information dialog until the user closes it.
    virtual void runModal(QDialog &dialog) = 0;
};

// The dialogs a user sees.
Dialogs &qtDialogs();
