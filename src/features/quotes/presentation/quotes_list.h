#pragma once

#include "core/state/live_list_model.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/quotes/domain/quote_list_item.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The quotes list's state: search text, status filter and the live list of QuoteListItem.
class QuotesList : public SearchStatusListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")
public:
    // `repository` may be null (no database yet): the list then fails when read.
    explicit QuotesList(QuotesRepository *repository, QObject *parent = nullptr);

    QuotesRepository *repository() const { return m_repository; }
    const std::vector<QuoteListItem> &rows() const { return m_rows.rows(); }

protected:
    std::unique_ptr<LiveQueryWatch> _watch() override;
    std::unique_ptr<LiveQueryWatch> _watchAny() override;
    LiveRowsBase &_rows() override { return m_rows; }
    const LiveRowsBase &_rows() const override { return m_rows; }

private:
    QuotesRepository *m_repository;
    LiveRows<QuoteListItem> m_rows;
};
