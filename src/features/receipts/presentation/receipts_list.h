#pragma once

#include "core/state/live_list_model.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/receipts/domain/receipt_list_item.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The receipts list's state: search text, status filter and the live list of ReceiptListItem.
class ReceiptsList : public SearchStatusListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the service registry")
public:
    // `repository` may be null (no database yet): the list then fails when read.
    explicit ReceiptsList(ReceiptsRepository *repository, QObject *parent = nullptr);

    ReceiptsRepository *repository() const { return m_repository; }
    const std::vector<ReceiptListItem> &rows() const { return m_rows.rows(); }

protected:
    std::unique_ptr<LiveQueryWatch> _watch() override;
    std::unique_ptr<LiveQueryWatch> _watchAny() override;
    LiveRowsBase &_rows() override { return m_rows; }
    const LiveRowsBase &_rows() const override { return m_rows; }

private:
    ReceiptsRepository *m_repository;
    LiveRows<ReceiptListItem> m_rows;
};
