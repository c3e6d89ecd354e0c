#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The entries of a choice (a ComboBox model): the text shown and the value stored.
class ChoiceListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by a controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Choice
    {
        QString text;
        QString value;

        friend bool operator==(const Choice &, const Choice &) = default;
    };
    enum Role { TextRole = Qt::UserRole + 1, ValueRole };

    explicit ChoiceListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_choices.size()); }
    const QList<Choice> &choices() const { return m_choices; }
    void setChoices(const QList<Choice> &choices);
    // The row of the first entry with that value, or -1.
    Q_INVOKABLE int indexOf(const QString &value) const;
    Q_INVOKABLE QString valueAt(int row) const;

signals:
    void countChanged();

private:
    QList<Choice> m_choices;
};
