// The constraints panel ("constraintsPanel") beside a structure's view: the atoms
// picked on the view fixed, or the distance, angle or dihedral they make constrained
// at its value now or at a target typed in; a constrained coordinate scanned from a
// value to another in steps, two of them one after the other or together; xtb's force
// constant, or another; the entries listed, edited in place and removed. "Write into
// control input" asks the main window to write the entries' blocks into its "Input
// file" editor, and a line under it says what the editor holds of them.
//
// The entries are the structure's, kept in StructureConstraints by its path; the panel
// only shows and changes them.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class ConstraintTableModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class StructureConstraints;
class StructureView;

class ConstraintsPanel : public QWidget
{
    Q_OBJECT

  public:
    ConstraintsPanel(StructureView &view, StructureConstraints &constraints, const QString &path,
                     QWidget *parent = nullptr);

    // Follows the atoms the view shows: picking needs them.
    void structureShown();

  private:
    void buildScanBox();
    void fixPicked();
    void constrainPicked();
    void scanSelected();
    void dropSelectedScan();
    void removeSelected();
    void takeForceConstant();
    void showPick();
    void showEntries();
    void showNotice();
    int selectedRow() const;
    void selectRow(int row);
    // The line of a refused step, shown until the next change.
    void refuse(const QString &line);

    StructureView &view;
    StructureConstraints &constraints;
    QString path;
    ConstraintTableModel *model;
    QString refusal;

    QPushButton *fixButton;
    QPushButton *constrainButton;
    QLineEdit *targetField;
    QTableView *table;
    QPushButton *removeButton;
    QGroupBox *scanBox;
    QLineEdit *scanFromField;
    QLineEdit *scanToField;
    QLineEdit *scanStepsField;
    QPushButton *scanButton;
    QPushButton *dropScanButton;
    QRadioButton *sequentialButton;
    QRadioButton *concertedButton;
    QLineEdit *forceConstantField;
    QPushButton *writeButton;
    QLabel *notice;
};
