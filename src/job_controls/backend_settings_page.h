// A backend's page in "Where jobs run…": its fields, filled from settings.ini, checked
// and stored into its own group there when the dialog is saved.
#pragma once

#include <QWidget>

#include <optional>

class BackendSettingsPage : public QWidget
{
    Q_OBJECT
  public:
    using QWidget::QWidget;

    // The first thing in the fields that would make a job fail, as one line; nothing
    // when all is fine. Asked only when the page's backend is the one chosen.
    virtual std::optional<QString> problem() const = 0;
    // Writes the fields into settings.ini; the reason when the file cannot be written.
    virtual std::optional<QString> store(const QString &settingsFile) const = 0;
};
