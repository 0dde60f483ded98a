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

    // Qt's folder chooser showing folders only, without parent or start folder; an
    // empty text when the user cancels.
    virtual QString existingFolder(const QString &caption) = 0;

    // Qt's own (non-native) chooser of a file to write, starting at the suggested path
    // and asking before it replaces a file; an empty text when the user cancels.
    virtual QString saveFileName(const QString &caption, const QString &suggestedPath,
                                 const QString &filter) = 0;

    // A parentless question with Yes and No, No being the default and the answer of
    // Escape and of closing the box. True for Yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;

    // Runs an information dialog until the user closes it.
    virtual void runModal(QDialog &dialog) = 0;

    // Runs a dialog that asks for something until the user closes it. True when the
    // user accepted it (its Save or OK); false for Cancel, Escape and closing it.
    virtual bool runModalAccepted(QDialog &dialog) = 0;
};

// The dialogs a user sees.
Dialogs &qtDialogs();
