/*
 * Builds the dialog that asks which structures to run, under what study name and where, and hands
 * the answers to its caller. The structures and places are copied in at construction, and list
 * items and radio buttons carry indexes into those copies, so the getters can map the widgets'
 * state back to values. The getters read the widgets at the moment of the call, and accept() uses
 * them too: it closes the dialog only once structures, name and place pass its checks.
 */
#include "study_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Holds the item's index into structures, or -1 for a refused file, which has no entry there.
constexpr int structureRole = Qt::UserRole;

// Makes a limit box whose lowest value, 0, reads "no limit". The range is set before the value
// because QSpinBox clamps a value to the range it has: a default of 8 with 3 structures shows 3.
// The maximum is at least 1 even with no structures.
QSpinBox *atOnceBox(const QString &objectName, int value, int maximum)
{
    auto *box = new QSpinBox;
    box->setObjectName(objectName);
    box->setRange(0, std::max(1, maximum));
    box->setSpecialValueText(QStringLiteral("no limit"));
    box->setValue(value);
    return box;
}

} // namespace

// Inside this body the parameters structures and places hide the members of the same names; both
// hold the same values, so an index taken here is good for the members later.
StudyDialog::StudyDialog(const QVector<StudyStructure> &structures, const QVector<Refused> &refused,
                         const QString &studyName, const QVector<Place> &places,
                         const QString &chosenBackend, int jobsAtOnceDefault, QWidget *parent)
    : QDialog(parent), structures(structures), places(places)
{
    setObjectName(QStringLiteral("studyDialog"));
    setWindowTitle(QStringLiteral("Run on all loaded structures"));

    list = new QListWidget;
    list->setObjectName(QStringLiteral("structureList"));
    list->setUniformItemSizes(true);
    for (int i = 0; i < structures.size(); ++i) {
        auto *item = new QListWidgetItem(structures[i].label, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setToolTip(structures[i].path);
        item->setData(structureRole, i);
    }
    // Refused files follow the structures. With no flags set they are greyed out and cannot be
    // checked, and the -1 keeps them out of checkedStructures().
    for (const Refused &file : refused) {
        auto *item = new QListWidgetItem(
            QStringLiteral("%1 (left out: %2)").arg(file.path, file.reason), list);
        item->setFlags(Qt::NoItemFlags);
        item->setData(structureRole, -1);
    }
    auto *all = new QPushButton(QStringLiteral("Check all"));
    auto *none = new QPushButton(QStringLiteral("Check none"));
    // Goes by the checkable flag to pass over refused files, since setting a check state would
    // give them a check box. Both connections hold a copy of this lambda, so it may go out of
    // scope with the constructor.
    const auto checkEvery = [this](Qt::CheckState state) {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->flags() & Qt::ItemIsUserCheckable)
                list->item(row)->setCheckState(state);
    };
    connect(all, &QPushButton::clicked, this, [checkEvery] { checkEvery(Qt::Checked); });
    connect(none, &QPushButton::clicked, this, [checkEvery] { checkEvery(Qt::Unchecked); });

    name = new QLineEdit(studyName);
    name->setObjectName(QStringLiteral("studyName"));

    const int count = int(structures.size());
    jobsAtOnce = atOnceBox(QStringLiteral("jobsAtOnce"), jobsAtOnceDefault, count);
    tasksAtOnce = atOnceBox(QStringLiteral("tasksAtOnce"), 0, count);
    where = new QButtonGroup(this);
    auto *placesLayout = new QVBoxLayout;
    bool tasksBoxPlaced = false;
    // A button's id in the group is its index in places; backend(), atOnce() and placeButton()
    // depend on that.
    for (int i = 0; i < places.size(); ++i) {
        const Place &place = places[i];
        auto *button = new QRadioButton(place.text);
        button->setObjectName(QStringLiteral("runOn_") + place.backend);
        button->setEnabled(place.available);
        button->setToolTip(place.whyNot);
        where->addButton(button, i);
        auto *row = new QHBoxLayout;
        row->addWidget(button);
        if (place.local) {
            row->addWidget(new QLabel(QStringLiteral("at most")));
            row->addWidget(jobsAtOnce);
            row->addWidget(new QLabel(QStringLiteral("jobs at once")));
        } else if (!tasksBoxPlaced) {
            tasksBoxPlaced = true;
            // Clusters share one limit: there is one cluster in practice.
            row->addWidget(new QLabel(QStringLiteral("as one job array, at most")));
            row->addWidget(tasksAtOnce);
            row->addWidget(new QLabel(QStringLiteral("tasks at once")));
        }
        row->addStretch();
        placesLayout->addLayout(row);
        // The first available place is checked as a fallback, and the chosen backend takes over
        // when its turn comes. With "this computer" first and a chosen, available cluster second,
        // the first is checked and then replaced; if the cluster is not available, the first
        // stays.
        if (place.available && (place.backend == chosenBackend || !where->checkedButton()))
            button->setChecked(true);
    }

    messageLine = new QLabel;
    messageLine->setObjectName(QStringLiteral("studyMessage"));
    messageLine->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Run study"));
    connect(buttons, &QDialogButtonBox::accepted, this, &StudyDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StudyDialog::reject);

    auto *checks = new QHBoxLayout;
    checks->addWidget(all);
    checks->addWidget(none);
    checks->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Study name:"), name);
    form->addRow(QStringLiteral("Where:"), placesLayout);
    // Adding the inner layouts to the dialog's own layout makes the dialog the parent of the
    // widgets in them, which were created without one.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Structures:")));
    layout->addWidget(list);
    layout->addLayout(checks);
    layout->addLayout(form);
    layout->addWidget(messageLine);
    layout->addWidget(buttons);
    resize(560, 520);
}

// Returns the structures in the order they were given, which decides the study's row order.
QVector<StudyStructure> StudyDialog::checkedStructures() const
{
    QVector<StudyStructure> checked;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem *item = list->item(row);
        const int index = item->data(structureRole).toInt();
        if (index >= 0 && item->checkState() == Qt::Checked)
            checked.append(structures[index]);
    }
    return checked;
}

QString StudyDialog::studyName() const
{
    return name->text().trimmed();
}

QString StudyDialog::backend() const
{
    // The id is -1 when no button is checked, as when no place is available. The empty name
    // returned then makes accept() refuse.
    const int chosen = where->checkedId();
    return chosen >= 0 ? places[chosen].backend : QString();
}

int StudyDialog::atOnce() const
{
    const int chosen = where->checkedId();
    if (chosen < 0)
        return 0;
    // Both boxes exist whatever is chosen, so the place's kind decides which limit applies.
    return places[chosen].local ? jobsAtOnce->value() : tasksAtOnce->value();
}

QAbstractButton *StudyDialog::placeButton(const QString &backend) const
{
    for (int i = 0; i < places.size(); ++i)
        if (places[i].backend == backend)
            return where->button(i);
    return nullptr;
}

QString StudyDialog::message() const
{
    return messageLine->text();
}

// Tests structures, then name, then place, and shows only the first problem found. The name
// becomes a single folder below the first structure's folder, so "/", "." and ".." are refused
// because they would lead elsewhere.
void StudyDialog::accept()
{
    const QString folderName = studyName();
    if (checkedStructures().isEmpty())
        messageLine->setText(QStringLiteral("No structures are checked."));
    else if (folderName.isEmpty() || folderName == QLatin1String(".") ||
             folderName == QLatin1String("..") || folderName.contains(QLatin1Char('/')))
        messageLine->setText(QStringLiteral("The study's name must be a folder name: not "
                                            "empty, without \"/\"."));
    else if (backend().isEmpty())
        messageLine->setText(QStringLiteral("Choose where the jobs run."));
    else
        QDialog::accept();
}
