#pragma once

#include "core/state/live_list_model.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/quotes/domain/quote_list_item.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The quotes list's state: search text, status filter and the live list of QuoteListItem.
class QuotesList : public LiveListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filtersChanged)
    // The status filter key ("todos" for every quote).
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY filtersChanged)
public:
    // `repository` may be null (no database yet): the list then fails when read.
    explicit QuotesList(QuotesRepository *repository, QObject *parent = nullptr);

    QuotesRepository *repository() const { return m_repository; }
    const std::vector<QuoteListItem> &rows() const { return m_rows.rows(); }

    QString search() const { return m_search; }
    void setSearch(const QString &search) { _setFilter(m_search, search); }
    QString status() const { return m_status; }
    void setStatus(const QString &status) { _setFilter(m_status, status); }

protected:
    std::unique_ptr<LiveQueryWatch> _watch() override;
    LiveRowsBase &_rows() override { return m_rows; }
    const LiveRowsBase &_rows() const override { return m_rows; }

private:
    QuotesRepository *m_repository;
    QString m_search;
    QString m_status = QStringLiteral("todos");
    LiveRows<QuoteListItem> m_rows;
};
