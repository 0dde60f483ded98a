// Every user-visible text of the main window passes through Qt's translation call
// with the context "MainWindow".
#pragma once

#include <QCoreApplication>

inline QString windowText(const char *sourceText)
{
    return QCoreApplication::translate("MainWindow", sourceText, nullptr);
}
