#include "dialogs.h"

#include <QDialog>
#include <QFileDialog>

namespace {

class QtDialogs final : public Dialogs
{
public:
    QStringList openFileNames(const QString &caption, const QString &filter) override
    {
        return QFileDialog::getOpenFileNames(nullptr, caption, QString(), filter, nullptr,
                                             QFileDialog::DontUseNativeDialog);
    }

    void runModal(QDialog &dialog) override { dialog.exec(); }
};

} // namespace

Dialogs &qtDialogs()
{
    static QtDialogs dialogs;
    return dialogs;
}
