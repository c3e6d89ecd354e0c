/*
 * Serves a flat list of text and value pairs to a view and replaces it only as a whole.
 * setChoices() swaps the list inside a model reset, while indexOf() and valueAt() translate
 * between stored values and rows, answering -1 or an empty string when there is no match.
 */
#include "features/settings/presentation/choice_list_model.h"

ChoiceListModel::ChoiceListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int ChoiceListModel::rowCount(const QModelIndex &parent) const
{
    // Entries have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_choices.size());
}

QVariant ChoiceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_choices.size())
        return {};
    const Choice &choice = m_choices.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return choice.text;
    case ValueRole:
        return choice.value;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChoiceListModel::roleNames() const
{
    return {{TextRole, "text"}, {ValueRole, "value"}};
}

void ChoiceListModel::setChoices(const QList<Choice> &choices)
{
    // An equal list sends no reset, which would make attached views rebuild their items.
    if (choices == m_choices)
        return;
    const bool countChanges = choices.size() != m_choices.size();
    beginResetModel();
    m_choices = choices;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int ChoiceListModel::indexOf(const QString &value) const
{
    for (qsizetype row = 0; row < m_choices.size(); ++row) {
        if (m_choices.at(row).value == value)
            return int(row);
    }
    return -1;
}

QString ChoiceListModel::valueAt(int row) const
{
    return row >= 0 && row < m_choices.size() ? m_choices.at(row).value : QString();
}
