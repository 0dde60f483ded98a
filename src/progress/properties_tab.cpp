/*
 * Shows a job's computed properties as three titled tables side by side, under a label that lists
 * what is missing. Each table lives in a section with its own model, view and buttons; new
 * properties go to all three sections, and a section hides itself when its table is empty. Copying
 * and exporting both read the table back from the section's model: a copy puts the shown texts on
 * the clipboard, while an export hands the callback given at construction a function that makes
 * the CSV.
 */
#include "properties_tab.h"

#include "app/dialogs.h"
#include "button_row.h"
#include "common/paths.h"
#include "property_table_model.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A table view whose Ctrl+C copies what copySelection() gives, not only the current
// cell as Qt's view does.
class CopyingTableView final : public QTableView
{
  public:
    explicit CopyingTableView(std::function<void()> copy) : copy(std::move(copy)) {}

  protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Returns before the base class sees the key, since its own copy of the current cell would
        // replace the text just put on the clipboard.
        if (event->matches(QKeySequence::Copy)) {
            copy();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

  private:
    std::function<void()> copy;
};

} // namespace

// One table with its title and its "Copy" and "Export…".
class PropertiesTab::Section : public QWidget
{
  public:
    // A section keeps these pointers and not copies of the texts, so the strings must outlive it,
    // as string literals do.
    struct Names
    {
        const char *title;
        const char *table;        // object names: of the table,
        const char *copyButton;   // of its "Copy"
        const char *exportButton; // and of its "Export…"
        const char *fileSuffix;   // "-charges.csv"
        // What an export says it wrote: "9 atoms", "1 atom"; without exportedOne,
        // exportedMany whatever the count ("the orbitals and dipole").
        const char *exportedMany;
        const char *exportedOne;
    };

    Section(const Names &names, Dialogs &dialogs, const QString &stem, const Write &write)
        : names(names), dialogs(dialogs), stem(stem), write(write)
    {
        auto *title = new QLabel(QString::fromUtf8(names.title));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        // The section owns the model as its parent, because a view does not take ownership of the
        // model it is given.
        model = new PropertyTableModel(this);
        auto *view = new CopyingTableView([this] { copy(); });
        table = view;
        table->setObjectName(QLatin1String(names.table));
        table->setModel(model);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->hide();
        // The row height comes from the font, 6 pixels more than its height, so no row has to be
        // measured.
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
        table->horizontalHeader()->setStretchLastSection(true);
        // Columns fit their header and the first rows: a thousand atoms cost no more.
        table->horizontalHeader()->setResizeContentsPrecision(64);
        table->verticalHeader()->setResizeContentsPrecision(64);
        auto *copyButton = new QPushButton(QStringLiteral("Copy"));
        copyButton->setObjectName(QLatin1String(names.copyButton));
        copyButton->setToolTip(QStringLiteral("Copies the selected cells, or the whole table "
                                              "when none is selected (Ctrl+C on the table)."));
        auto *exportButton = new QPushButton(QStringLiteral("Export…"));
        exportButton->setObjectName(QLatin1String(names.exportButton));
        exportButton->setToolTip(QStringLiteral("Writes the table as CSV, with every digit."));
        connect(copyButton, &QPushButton::clicked, this, &Section::copy);
        connect(exportButton, &QPushButton::clicked, this, &Section::exportTable);
        QHBoxLayout *buttons = buttonRow({copyButton, exportButton});
        // The title and the table were created without a parent; putting them into a layout
        // installed on this widget makes them its children.
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(title);
        layout->addWidget(table, 1);
        layout->addLayout(buttons);
    }

    void setTable(const PropertyTable &shown)
    {
        // The model must change first, as the column widths below are measured from its contents.
        // Its reset also clears the view's selection, so a copy right after new results takes the
        // whole table.
        model->setTable(shown);
        // Each column as wide as its header and its first rows: no name or number is cut.
        table->resizeColumnsToContents();
        setVisible(!shown.isEmpty());
    }

  private:
    // Tab-separated, rows on lines: what a spreadsheet takes from the clipboard.
    void copy()
    {
        const PropertyTable &shown = model->table();
        // Without a selection the header and every row are copied. With one, the smallest
        // rectangle around the selected cells is copied without the header, and unselected cells
        // inside it stay empty so that columns keep their places: with row 2, column 0 ("a") and
        // row 3, column 2 ("b") selected, the lines are "a", tab, tab and tab, tab, "b".
        const QModelIndexList selected = table->selectionModel()->selectedIndexes();
        QStringList lines;
        if (selected.isEmpty()) {
            lines << shown.header.join(QLatin1Char('\t'));
            for (const QVector<PropertyCell> &row : shown.rows) {
                QStringList cells;
                for (const PropertyCell &cell : row)
                    cells << cell.shown;
                lines << cells.join(QLatin1Char('\t'));
            }
        } else {
            int top = selected.first().row(), bottom = top;
            int left = selected.first().column(), right = left;
            // The selection lists its cells in no promised order, so the corners come from a pass
            // over all of them.
            for (const QModelIndex &index : selected) {
                top = std::min(top, index.row());
                bottom = std::max(bottom, index.row());
                left = std::min(left, index.column());
                right = std::max(right, index.column());
            }
            for (int row = top; row <= bottom; ++row) {
                QStringList cells;
                for (int column = left; column <= right; ++column)
                    cells << (table->selectionModel()->isSelected(model->index(row, column))
                                  ? shown.rows[row][column].shown
                                  : QString());
                lines << cells.join(QLatin1Char('\t'));
            }
        }
        // The last line ends in a newline like the others.
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void exportTable()
    {
        const QString path = dialogs.saveFileName(QStringLiteral("Export table"),
                                                  stem + QLatin1String(names.fileSuffix),
                                                  QStringLiteral("CSV files (*.csv)"));
        // Without a path there is nowhere to write, so the export ends here without a message.
        if (path.isEmpty())
            return;
        // A copy, held by the function passed to write: the bytes may be made later and on another
        // thread, when the model may already hold a different table.
        const PropertyTable shown = model->table();
        const int rows = shown.rows.size();
        const QString what = names.exportedOne == nullptr
                                 ? QString::fromUtf8(names.exportedMany)
                                 : QStringLiteral("%1 %2").arg(rows).arg(QLatin1String(
                                       rows == 1 ? names.exportedOne : names.exportedMany));
        // Both texts go into one arg() call, so a percent sign followed by a digit in the path is
        // not taken for a placeholder.
        write(
            path, [shown] { return propertyCsv(shown); },
            QStringLiteral("Exported %1 to %2").arg(what, path));
    }

    Names names;
    // Only referenced, so the dialogs must outlive the section.
    Dialogs &dialogs;
    // Folder and job name joined, without an ending; each export appends its own suffix.
    QString stem;
    Write write;
    PropertyTableModel *model;
    QTableView *table;
};

PropertiesTab::PropertiesTab(Dialogs &dialogs, const QString &folder, const QString &jobName,
                             const Write &write, QWidget *parent)
    : QWidget(parent), missingLabel(new QLabel)
{
    setObjectName(QStringLiteral("propertiesTab"));
    const QString stem = paths::join(folder, jobName);
    summary =
        new Section({"Orbitals and dipole", "jobPropertiesTable", "copyPropertiesButton",
                     "exportPropertiesButton", "-orbitals.csv", "the orbitals and dipole", nullptr},
                    dialogs, stem, write);
    atoms = new Section({"Atoms", "jobAtomsTable", "copyAtomsButton", "exportAtomsButton",
                         "-charges.csv", "atoms", "atom"},
                        dialogs, stem, write);
    bonds = new Section({"Bonds", "jobBondsTable", "copyBondsButton", "exportBondsButton",
                         "-bonds.csv", "bonds", "bond"},
                        dialogs, stem, write);
    missingLabel->setObjectName(QStringLiteral("propertiesMissingLabel"));
    missingLabel->setWordWrap(true);
    missingLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    missingLabel->hide();
    auto *tables = new QHBoxLayout;
    // The stretch factors share the width among the visible sections: of 900 pixels the three get
    // roughly 200, 300 and 400, spacing and minimum sizes aside. A hidden section takes no room.
    tables->addWidget(summary, 2);
    tables->addWidget(atoms, 3);
    tables->addWidget(bonds, 4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(missingLabel);
    layout->addLayout(tables, 1);
    // Starts from empty properties through the same path as later results, so the label and the
    // sections have a defined visibility from the beginning.
    showProperties(JobProperties());
}

// Each call replaces everything shown before, including the reasons for missing parts, which stand
// one to a line.
void PropertiesTab::showProperties(const JobProperties &properties)
{
    missingLabel->setText(properties.missing.join(QLatin1Char('\n')));
    missingLabel->setVisible(!properties.missing.isEmpty());
    summary->setTable(properties.summary);
    atoms->setTable(properties.atoms);
    bonds->setTable(properties.bonds);
}
