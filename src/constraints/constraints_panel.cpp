/*
 * Builds the panel of one structure and joins the view's atom picks, the table model that holds
 * the entries, and StructureConstraints, which keeps them under the structure's path. Buttons and
 * cell edits change the model; its constraintsChanged() then clears the last refusal, keeps the
 * set and refreshes the buttons and the notice. Input that does not read goes to refuse() instead
 * and leaves the entries alone. The kept set is loaded before the signals are connected, so
 * opening the panel does not store it again. Writing is passed on to askToWrite().
 */
#include "constraints_panel.h"

#include "constraint_table_model.h"
#include "structure_constraints.h"
#include "view/structure_view.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <cmath>

namespace {

QLineEdit *field(QWidget *parent, const char *name, const QString &placeholder, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    edit->setFixedWidth(width);
    return edit;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

QLabel *wrappedLine(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A coordinate's value as the line under the view shows it, to the same decimals:
// what the chemist reads is what the target becomes.
double shownValue(CoordinateKind kind, double value)
{
    // Three decimals for a distance, two for an angle or dihedral: 1.23462 Å becomes 1.235,
    // 109.4712° becomes 109.47.
    const double scale = kind == CoordinateKind::Distance ? 1000 : 100;
    return std::round(value * scale) / scale;
}

} // namespace

// The view and the constraints belong to the caller and have to outlive the panel's use of them in
// its slots. The model is the panel's child and goes with it.
ConstraintsPanel::ConstraintsPanel(StructureView &structureView,
                                   StructureConstraints &structureConstraints,
                                   const QString &structurePath, QWidget *parent)
    : QWidget(parent), view(structureView), constraints(structureConstraints), path(structurePath),
      model(new ConstraintTableModel(this))
{
    setObjectName(QStringLiteral("constraintsPanel"));
    auto *title = new QLabel(QStringLiteral("<b>Constraints and scans</b>"), this);
    auto *intro = wrappedLine(this, QStringLiteral("Pick atoms on the structure, then fix them "
                                                   "or constrain what they measure. Atoms are "
                                                   "numbered as xtb numbers them, from 1 in the "
                                                   "order of the file."));
    fixButton = button(this, "fixAtomsButton", QStringLiteral("Fix atoms"));
    constrainButton = button(this, "constrainButton", QStringLiteral("Constrain"));
    targetField = field(this, "constraintTargetField", QString(), 110);
    targetField->setToolTip(QStringLiteral("The target in Å or degrees; left empty, the value "
                                           "the picked atoms measure now."));
    auto *constrainRow = new QHBoxLayout;
    constrainRow->addWidget(constrainButton);
    constrainRow->addWidget(new QLabel(QStringLiteral("at"), this));
    constrainRow->addWidget(targetField);
    constrainRow->addStretch();

    table = new QTableView(this);
    table->setObjectName(QStringLiteral("constraintTable"));
    // setModel() gives the table a new selection model, so the connection to selectionModel()
    // further down has to come after it.
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time: selectedRow() looks at the first selected row and no further.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    table->verticalHeader()->hide();
    // As wide as the panel: the atoms take what the numbers leave.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // After the call for all sections, which would otherwise override this one, and after
    // setModel(), since the section does not exist without a model.
    table->horizontalHeader()->setSectionResizeMode(ConstraintTableModel::Atoms,
                                                    QHeaderView::Stretch);
    table->setToolTip(QStringLiteral("Double-click the atoms of the fixed ones, a target or a "
                                     "scan's values to change them; a target of \"auto\" is "
                                     "the value in the structure xtb starts from."));
    removeButton = button(this, "removeEntryButton", QStringLiteral("Remove"));

    // Makes the scan box with its fields and both mode buttons, which the layout, the loading of
    // the kept set and the connections below use.
    buildScanBox();

    forceConstantField =
        field(this, "forceConstantField", QStringLiteral("0.05, xtb's default"), 130);
    forceConstantField->setToolTip(QStringLiteral("How hard xtb holds the constraints: Eh/bohr² "
                                                  "for distances, Eh/rad² for angles and "
                                                  "dihedrals. Left empty, xtb's own 0.05."));
    auto *forceRow = new QHBoxLayout;
    forceRow->addWidget(new QLabel(QStringLiteral("Force constant"), this));
    forceRow->addWidget(forceConstantField);
    forceRow->addStretch();

    writeButton =
        button(this, "writeConstraintsButton", QStringLiteral("Write into control input"));
    writeButton->setToolTip(QStringLiteral("Writes these entries into the main window's "
                                           "\"Input file\", in place of those written before; "
                                           "the final command is given --input input.inp."));
    notice = wrappedLine(this, QString());
    notice->setObjectName(QStringLiteral("constraintsNotice"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(intro);
    layout->addWidget(fixButton, 0, Qt::AlignLeft);
    layout->addLayout(constrainRow);
    // The stretch of 1 gives the table the height the other widgets leave.
    layout->addWidget(table, 1);
    layout->addWidget(removeButton, 0, Qt::AlignLeft);
    layout->addWidget(scanBox);
    layout->addLayout(forceRow);
    layout->addWidget(writeButton);
    layout->addWidget(notice);

    // Loaded before any connection: setText() and setChecked() emit their signals too, and would
    // run the handlers as if the chemist had typed or clicked.
    const ConstraintSet kept = constraints.of(path);
    model->setConstraints(kept);
    if (kept.forceConstant)
        forceConstantField->setText(controlNumber(*kept.forceConstant));
    (kept.scanMode == ScanMode::Concerted ? concertedButton : sequentialButton)->setChecked(true);

    connect(fixButton, &QPushButton::clicked, this, &ConstraintsPanel::fixPicked);
    connect(constrainButton, &QPushButton::clicked, this, &ConstraintsPanel::constrainPicked);
    connect(targetField, &QLineEdit::returnPressed, this, &ConstraintsPanel::constrainPicked);
    connect(scanButton, &QPushButton::clicked, this, &ConstraintsPanel::scanSelected);
    connect(dropScanButton, &QPushButton::clicked, this, &ConstraintsPanel::dropSelectedScan);
    connect(removeButton, &QPushButton::clicked, this, &ConstraintsPanel::removeSelected);
    // Taken at each change of the text, without waiting for Enter. A lone "-" is refused for a
    // moment, and the digit after it clears the refusal.
    connect(forceConstantField, &QLineEdit::textChanged, this,
            &ConstraintsPanel::takeForceConstant);
    // The two mode buttons exclude each other, so this one's toggled signal tells of a switch in
    // either direction.
    connect(concertedButton, &QRadioButton::toggled, this, [this](bool concerted) {
        model->setScanMode(concerted ? ScanMode::Concerted : ScanMode::Sequential);
    });
    // The atom count is read at the click, so it is that of the structure the view shows by then.
    connect(writeButton, &QPushButton::clicked, this,
            [this] { constraints.askToWrite(path, view.shownAtomicNumbers().size()); });
    // The refusal goes first, because showEntries() ends in showNotice(), which would show it
    // again. A model reset clears the selection without selectionChanged, so this call is also
    // what turns off the buttons of a row no longer selected.
    connect(model, &ConstraintTableModel::constraintsChanged, this, [this] {
        refusal.clear();
        constraints.keep(path, model->constraints());
        showEntries();
    });
    connect(model, &ConstraintTableModel::editRefused, this,
            [this](const QString &line) { refuse(QStringLiteral("Not changed: ") + line); });
    // Which buttons can be used depends on the selected row, so a new selection refreshes them
    // although no entry changed.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ConstraintsPanel::showEntries);
    connect(&view, &StructureView::pickChanged, this, &ConstraintsPanel::showPick);
    connect(&constraints, &StructureConstraints::inputChanged, this, &ConstraintsPanel::showNotice);
    structureShown();
}

// xtb 6.5.1 scans no grid: two scans go one after the other or together, and the
// choice says what each gives.
void ConstraintsPanel::buildScanBox()
{
    scanBox = new QGroupBox(QStringLiteral("Scan the selected coordinate"), this);
    scanFromField = field(scanBox, "scanFromField", QStringLiteral("from"), 70);
    scanToField = field(scanBox, "scanToField", QStringLiteral("to"), 70);
    scanStepsField = field(scanBox, "scanStepsField", QStringLiteral("steps"), 60);
    scanStepsField->setToolTip(QStringLiteral("Optimizations, each a frame of xtbscan.log, both "
                                              "ends included: 13 steps from 0 to 360 are 30° "
                                              "apart."));
    scanButton = button(scanBox, "scanButton", QStringLiteral("Scan"));
    dropScanButton = button(scanBox, "dropScanButton", QStringLiteral("No scan"));
    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("from"), scanBox));
    range->addWidget(scanFromField);
    range->addWidget(new QLabel(QStringLiteral("to"), scanBox));
    range->addWidget(scanToField);
    range->addWidget(new QLabel(QStringLiteral("in"), scanBox));
    range->addWidget(scanStepsField);
    range->addWidget(new QLabel(QStringLiteral("steps"), scanBox));
    range->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(scanButton);
    buttons->addWidget(dropScanButton);
    buttons->addStretch();
    // Both mode buttons have scanBox as their parent, which is what makes Qt uncheck one when the
    // other is checked.
    sequentialButton =
        new QRadioButton(QStringLiteral("Sequential: one scan after the other"), scanBox);
    sequentialButton->setObjectName(QStringLiteral("sequentialScanButton"));
    concertedButton =
        new QRadioButton(QStringLiteral("Concerted: both together, step by step"), scanBox);
    concertedButton->setObjectName(QStringLiteral("concertedScanButton"));
    auto *layout = new QVBoxLayout(scanBox);
    layout->addLayout(range);
    layout->addLayout(buttons);
    layout->addWidget(wrappedLine(
        scanBox, QStringLiteral("Two scans make no grid: xtb 6.5.1 goes through them. "
                                "Sequential takes the first, then the second with the first "
                                "held at its end (the frames of both); concerted moves both at "
                                "once (the same number of steps, and as many frames).")));
    layout->addWidget(sequentialButton);
    layout->addWidget(concertedButton);
}

// Refreshes all that depends on the view's structure; it has to run again when that changes, since
// the pick's value and the check of the entries are taken from it. Without atoms the whole panel
// is disabled.
void ConstraintsPanel::structureShown()
{
    setEnabled(!view.shownAtomicNumbers().isEmpty());
    showPick();
    showEntries();
}

void ConstraintsPanel::showPick()
{
    const InternalCoordinate picked = view.atomPick().coordinate();
    const int count = picked.atoms.size();
    fixButton->setEnabled(count > 0);
    // The label folds and sorts the atoms, so a pick of 4, 1, 2, 3 reads "1-4"; fixPicked() passes
    // them on in the order picked.
    fixButton->setText(count > 0 ? QStringLiteral("Fix atoms %1").arg(foldedAtomList(picked.atoms))
                                 : QStringLiteral("Fix atoms"));
    // Without a value there is nothing to constrain: the button and the target field are off, and
    // the tooltip says how many atoms to pick.
    const std::optional<double> now = measure(view.shownPositions(), picked);
    constrainButton->setEnabled(now.has_value());
    constrainButton->setText(now ? QStringLiteral("Constrain ") + picked.name()
                                 : QStringLiteral("Constrain"));
    constrainButton->setToolTip(now ? QString()
                                    : QStringLiteral("Pick two atoms for a distance, three for "
                                                     "an angle, four for a dihedral."));
    targetField->setEnabled(now.has_value());
    // Shows the value that constrainPicked() takes when the field is left empty.
    targetField->setPlaceholderText(now ? QStringLiteral("now ") + measureText(picked.kind(), *now)
                                        : QString());
}

void ConstraintsPanel::showEntries()
{
    const ConstraintSet &set = model->constraints();
    const int row = selectedRow();
    // Without a selection the row is -1 and so is the constraint, which turns off all three
    // buttons. On the fixed atoms' row Remove alone stays on.
    const int constraint = model->constraintOn(row);
    removeButton->setEnabled(row >= 0);
    scanButton->setEnabled(constraint >= 0);
    bool scanned = false;
    for (const CoordinateScan &scan : set.scans)
        scanned = scanned || scan.constraint == constraint;
    dropScanButton->setEnabled(constraint >= 0 && scanned);
    // The mode can be chosen only while there are two scans; the one set before stays in the model
    // meanwhile.
    sequentialButton->setEnabled(set.scans.size() == 2);
    concertedButton->setEnabled(set.scans.size() == 2);
    showNotice();
}

void ConstraintsPanel::showNotice()
{
    // Checked anew at each call, against the atoms the view shows now. This alone decides whether
    // the entries can be written: a refused input changed none of them, so it does not block the
    // button.
    const std::optional<QString> problem =
        constraintSetProblem(model->constraints(), view.shownAtomicNumbers().size());
    writeButton->setEnabled(!problem);
    // One line for three messages: a refusal comes before a problem of the entries, and that
    // before what StructureConstraints has to say of the input.
    if (!refusal.isEmpty())
        notice->setText(refusal);
    else if (problem)
        notice->setText(QStringLiteral("xtb cannot be given these entries: ") + *problem +
                        QLatin1Char('.'));
    else
        notice->setText(constraints.inputNotice(path));
}

void ConstraintsPanel::refuse(const QString &line)
{
    // Kept in a member, because showNotice() also runs on a new selection or on inputChanged() and
    // would otherwise replace the line at once.
    refusal = line;
    showNotice();
}

int ConstraintsPanel::selectedRow() const
{
    // selectedRows() counts rows selected in full and gives no order to rely on, which is enough
    // with a single selection.
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ConstraintsPanel::selectRow(int row)
{
    // Rows widens the index in column 0 to the whole row; with that cell alone selected,
    // selectedRow() would find nothing.
    table->selectionModel()->select(model->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
}

void ConstraintsPanel::fixPicked()
{
    // A pick of atoms that are all fixed already leaves the set equal, so the model signals
    // nothing.
    model->fixAtoms(view.atomPick().coordinate().atoms);
}

void ConstraintsPanel::constrainPicked()
{
    const InternalCoordinate picked = view.atomPick().coordinate();
    const std::optional<double> now = measure(view.shownPositions(), picked);
    if (!now)
        return;
    // An empty field gives the measured value as a number, not "auto": it stays the target even if
    // xtb starts from another geometry.
    ConstrainedCoordinate constrained{picked, shownValue(picked.kind(), *now)};
    if (!targetField->text().trimmed().isEmpty()) {
        // A typed target is taken with all its digits; the rounding applies to measured values
        // alone.
        constrained.target = typedNumber(targetField->text());
        if (!constrained.target) {
            refuse(QStringLiteral("Not constrained: the target \"%1\" is not a number.")
                       .arg(targetField->text().trimmed()));
            return;
        }
    }
    // Selected after constrain() has returned, since a new row resets the model and drops the
    // selection. The coordinate is then ready for "Scan".
    selectRow(model->constrain(constrained));
    // Cleared once the constraint is in, so that the next pick does not get this target. After a
    // refusal the text stays, to be corrected.
    targetField->clear();
}

void ConstraintsPanel::scanSelected()
{
    const std::optional<double> from = typedNumber(scanFromField->text());
    const std::optional<double> to = typedNumber(scanToField->text());
    bool whole = false;
    const int steps = scanStepsField->text().trimmed().toInt(&whole);
    // Just whether the three fields read is tested here; one step, for instance, passes, and the
    // notice then names the problem.
    if (!from || !to || !whole) {
        refuse(QStringLiteral("Not scanned: a scan needs a number to start from, one to go to "
                              "and a whole number of steps."));
        return;
    }
    // The model refuses when no coordinate is selected or when two others are scanned already. A
    // new or changed scan comes back through constraintsChanged() instead.
    if (const std::optional<QString> why = model->scan(selectedRow(), *from, *to, steps))
        refuse(QStringLiteral("Not scanned: ") + *why + QLatin1Char('.'));
}

void ConstraintsPanel::dropSelectedScan()
{
    model->dropScan(selectedRow());
}

void ConstraintsPanel::removeSelected()
{
    // Without a selection this passes -1, for which removeEntry() does nothing.
    model->removeEntry(selectedRow());
}

void ConstraintsPanel::takeForceConstant()
{
    const QString text = forceConstantField->text().trimmed();
    const std::optional<double> value = typedNumber(text);
    // Empty text is no error: it reads as no value, which goes to the model as xtb's default.
    if (!text.isEmpty() && !value) {
        refuse(QStringLiteral("Not changed: the force constant \"%1\" is not a number.").arg(text));
        return;
    }
    // Cleared here as well, because the model is silent when the value is the one it has: "0.5",
    // then "0.5x", then "0.5" again ends without constraintsChanged(), and the refusal would stay
    // in the notice.
    refusal.clear();
    model->setForceConstant(value);
    showNotice();
}
