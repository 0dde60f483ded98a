/*
 * Shows a study as a table with one row per job and compares the energies of the jobs that
 * succeeded. Records arrive through follow(), which listens to a job model, or through
 * setRecord(); both store them by job id in a row that never moves. compare() then recomputes the
 * relative energies and weights, which the cells, the note and the CSV text all read. The study's
 * rows are fixed at construction, so later updates change cells and never the number of rows.
 */
#include "study_table_model.h"

#include <QLocale>

namespace {

QString fixed(const std::optional<double> &value, int decimals)
{
    return value ? QString::number(*value, 'f', decimals) : QString();
}

// Gives the fewest digits that read back as the same double, so the CSV text loses nothing to
// rounding as the table's cells do.
QByteArray shortest(const std::optional<double> &value)
{
    return value ? QByteArray::number(*value, 'g', QLocale::FloatingPointShortest) : QByteArray();
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
QByteArray csvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    if (field.contains(',') || field.contains('"') || field.contains('\n') ||
        field.contains('\r')) {
        // Inner quotes are doubled before the outer ones are added, or those would be doubled too:
        // a,"b" becomes "a,""b""".
        field.replace('"', "\"\"");
        field = '"' + field + '"';
    }
    return field;
}

} // namespace

StudyTableModel::StudyTableModel(const Study &study, QObject *parent)
    : QAbstractTableModel(parent), shown(study)
{
    records.resize(study.rows.size());
    reading.resize(study.rows.size());
    for (int row = 0; row < study.rows.size(); ++row) {
        // Until a real record arrives, a row holds a default one with just the id, which follow()
        // needs for its lookup, and the name.
        records[row].request.id = study.rows[row].job;
        records[row].request.jobName = study.rows[row].name;
        rows.insert(study.rows[row].job, row);
    }
    // Fills the comparison at once, because text() indexes its lists by row as soon as a view
    // asks.
    compare();
}

// Takes over what the model already knows, then keeps up through its signals. Jobs the model does
// not know keep their present record. Each call adds its own connections, so a second call with
// the same model would handle each signal twice.
void StudyTableModel::follow(const JobModel *model)
{
    for (JobRecord &record : records)
        if (const JobRecord *known = model->find(record.request.id))
            record = *known;
    if (!records.isEmpty())
        emit dataChanged(index(0, 0), index(int(records.size()) - 1, Count - 1));
    for (int row = 0; row < records.size(); ++row)
        reading[row] = model->readsResultsOf(records[row].request.id);
    // The model may hold jobs of other studies, so unknown ids are passed over. A change refreshes
    // the row only; the comparison is redone when a job ends.
    connect(model, &JobModel::jobChanged, this, [this, model](const JobId &id) {
        if (!rows.contains(id))
            return;
        reading[rows.value(id)] = model->readsResultsOf(id);
        take(*model->find(id));
    });
    connect(model, &JobModel::jobEnded, this, [this](const JobId &id) {
        if (rows.contains(id))
            compare();
    });
    compare();
}

void StudyTableModel::setRecord(const JobRecord &record)
{
    if (!rows.contains(record.request.id))
        return;
    take(record);
    compare();
}

// The id must belong to the study, which both callers check first: for an unknown one, value()
// would give row 0 and overwrite the first job.
void StudyTableModel::take(const JobRecord &record)
{
    const int row = rows.value(record.request.id);
    records[row] = record;
    emit dataChanged(index(row, 0), index(row, Count - 1));
}

void StudyTableModel::setTemperature(double temperature)
{
    // Written as a negation so that NaN is refused as well; "temperature <= 0" would let it
    // through. relativeEnergies() needs a temperature above 0.
    if (!(temperature > 0) || temperature == kelvin)
        return;
    kelvin = temperature;
    compare();
}

// A job whose results are still being read is not treated as ended, so it is neither compared nor
// listed as failed before its figures are in.
bool StudyTableModel::hasEnded(int row) const
{
    return records[row].state == JobState::Ended && !reading[row];
}

bool StudyTableModel::counts(int row) const
{
    return hasEnded(row) && records[row].outcome && records[row].outcome->succeeded();
}

// Rows that do not count are passed in too, which keeps the results lined up with the row numbers.
// For example, two jobs 0.001 Eh apart differ by about 0.63 kcal/mol, which at 298.15 K gives
// weights of roughly 74 and 26 percent.
void StudyTableModel::compare()
{
    QVector<EnergyInput> inputs(records.size());
    for (int row = 0; row < records.size(); ++row)
        inputs[row] =
            EnergyInput{counts(row), records[row].figures.energy, records[row].figures.freeEnergy};
    compared = relativeEnergies(inputs, kelvin);
    if (!records.isEmpty())
        emit dataChanged(index(0, DeltaE), index(records.size() - 1, Weight));
    emit comparisonChanged();
}

int StudyTableModel::unfinishedCount() const
{
    int count = 0;
    for (int row = 0; row < records.size(); ++row)
        count += !hasEnded(row);
    return count;
}

// Lists ended jobs that did not succeed, including those without an outcome. Together with the
// unfinished and the counting jobs they make up all rows.
QVector<int> StudyTableModel::failedRows() const
{
    QVector<int> failed;
    for (int row = 0; row < records.size(); ++row)
        if (hasEnded(row) && !counts(row))
            failed.append(row);
    return failed;
}

// Joins up to three sentences and leaves out those with nothing to say. With one failed job,
// weights from free energies at 300 K and two jobs running, it names the failure, then "Weights
// from G at 300 K.", then the two unfinished jobs.
QString StudyTableModel::note() const
{
    QStringList parts;
    const int failed = failedRows().size();
    if (failed == 1)
        parts << QStringLiteral("1 failed job is left out of ΔE and the weights.");
    else if (failed > 1)
        parts << QStringLiteral("%1 failed jobs are left out of ΔE and the weights.").arg(failed);
    bool anyWeight = false;
    for (const auto &weight : compared.weight)
        anyWeight = anyWeight || weight.has_value();
    if (anyWeight)
        parts << QStringLiteral("Weights from %1 at %2 K.")
                     .arg(compared.weightsFromFreeEnergy ? QStringLiteral("G")
                                                         : QStringLiteral("E"))
                     .arg(kelvin);
    const int unfinished = unfinishedCount();
    if (unfinished == 1)
        parts << QStringLiteral("1 job has not ended.");
    else if (unfinished > 1)
        parts << QStringLiteral("%1 jobs have not ended.").arg(unfinished);
    return parts.join(QLatin1Char(' '));
}

// A value that is absent gives an empty cell, not 0, which in the ΔE column would mark the lowest
// structure.
QString StudyTableModel::text(int row, int column) const
{
    const JobRecord &record = records[row];
    switch (column) {
    case Structure:
        return shown.rows[row].label();
    case State:
        return jobStateName(record.state);
    case Outcome:
        return record.outcome ? describeOutcome(*record.outcome) : QString();
    case Energy:
        return fixed(record.figures.energy, 8);
    case DeltaE:
        return fixed(compared.deltaE[row], 2);
    case FreeEnergy:
        return fixed(record.figures.freeEnergy, 8);
    case DeltaG:
        return fixed(compared.deltaG[row], 2);
    case Weight:
        return fixed(compared.weight[row], 1);
    default:
        return {};
    }
}

// The table is flat: a valid parent is a cell, and cells have no children.
int StudyTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(records.size());
}

int StudyTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count;
}

QVariant StudyTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= records.size())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // Relies on the column order: Energy and the columns after it hold numbers.
    if (role == Qt::TextAlignmentRole && index.column() >= Energy)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant StudyTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // The section number indexes this array, so its entries must stay in the order of the columns.
    static const char *const headers[] = {"Structure",     "State",  "Outcome",       "E (Eh)",
                                          "ΔE (kcal/mol)", "G (Eh)", "ΔG (kcal/mol)", "Weight (%)"};
    return section >= 0 && section < Count ? QString::fromUtf8(headers[section]) : QVariant();
}

// Writes one line per job in row order, with the job's name as an extra column after the
// structure. Numbers are unrounded, and a missing one leaves its field empty, so each line keeps
// nine fields.
QByteArray StudyTableModel::toCsv() const
{
    QByteArray csv = "structure,job,state,outcome,E (Eh),dE (kcal/mol),G (Eh),dG (kcal/mol),"
                     "weight (%)\n";
    for (int row = 0; row < records.size(); ++row) {
        const JobRecord &record = records[row];
        csv += csvField(shown.rows[row].label()) + ',' + csvField(shown.rows[row].name) + ',' +
               csvField(jobStateName(record.state)) + ',' + csvField(text(row, Outcome)) + ',' +
               shortest(record.figures.energy) + ',' + shortest(compared.deltaE[row]) + ',' +
               shortest(record.figures.freeEnergy) + ',' + shortest(compared.deltaG[row]) + ',' +
               shortest(compared.weight[row]) + '\n';
    }
    return csv;
}
