#pragma once

#include "core/state/live_list_model.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/receipts/domain/receipt_list_item.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The receipts list's state: search text, status filter and the live list of ReceiptListItem.
class ReceiptsList : public LiveListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filtersChanged)
    // The status filter key ("todos" for every receipt).
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY filtersChanged)
public:
    // `repository` may be null (no database yet): the list then fails when read.
    explicit ReceiptsList(ReceiptsRepository *repository, QObject *parent = nullptr);

    ReceiptsRepository *repository() const { return m_repository; }
    const std::vector<ReceiptListItem> &rows() const { return m_rows.rows(); }

    QString search() const { return m_search; }
    void setSearch(const QString &search) { _setFilter(m_search, search); }
    QString status() const { return m_status; }
    void setStatus(const QString &status) { _setFilter(m_status, status); }

protected:
    std::unique_ptr<LiveQueryWatch> _watch() override;
    LiveRowsBase &_rows() override { return m_rows; }
    const LiveRowsBase &_rows() const override { return m_rows; }

private:
    ReceiptsRepository *m_repository;
    QString m_search;
    QString m_status = QStringLiteral("todos");
    LiveRows<ReceiptListItem> m_rows;
};
