#pragma once

#include "core/state/live_list_model.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What the document list screens (quotes, receipts, notes) share: the search text and the status
// chips, read from and written to the list state the page hands in, so that they outlast the
// screen and the home screen can set them before opening it.
class DocumentListController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the document list screens")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filtersChanged)
    // The status filter chips, by label, in display order; the chosen one (-1 for an unknown key
    // or before there is a list).
    Q_PROPERTY(QStringList filterLabels READ filterLabels CONSTANT)
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex NOTIFY filtersChanged)

public:
    // The chips: the list's status keys ("todos", ...) and their labels, in display order.
    DocumentListController(QStringList filterKeys, QStringList filterLabels, QObject *parent = nullptr);

    QString searchText() const;
    void setSearchText(const QString &text);
    QStringList filterLabels() const { return m_filterLabels; }
    int filterIndex() const;
    void setFilterIndex(int index);

    // Discards the list and runs its query again (pull to refresh).
    Q_INVOKABLE void refresh();

signals:
    void filtersChanged();

protected:
    // Follows `list` (null for none) from now on: its first read starts, its filter changes are
    // told. Every connection from the list followed before to this controller is dropped.
    void _follow(SearchStatusListModel *list);

private:
    QPointer<SearchStatusListModel> m_followed;
    QStringList m_filterKeys;
    QStringList m_filterLabels;
};
