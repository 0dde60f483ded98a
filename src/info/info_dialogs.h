// The three read-only information windows of the Help and About menus. Each is a
// parentless dialog holding one long rich text in a scrollable, word-wrapped label.
#pragma once

#include <QDialog>

class InstructionsDialog : public QDialog
{
    Q_OBJECT
  public:
    InstructionsDialog();
};

class CitationsDialog : public QDialog
{
    Q_OBJECT
  public:
    CitationsDialog();
};

class VelmoraDialog : public QDialog
{
    Q_OBJECT
  public:
    VelmoraDialog();
};
