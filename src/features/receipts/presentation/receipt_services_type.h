#pragma once

#include "features/receipts/data/receipt_pdf_service.h"
#include "features/receipts/data/thermal_receipt_service.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// The receipt services as QML knows them: the registry hands them to the receipts list's
// controller and to the receipt document sources; QML never creates one.
struct ReceiptPdfServiceType
{
    Q_GADGET
    QML_FOREIGN(ReceiptPdfService)
    QML_NAMED_ELEMENT(ReceiptPdfService)
    QML_UNCREATABLE("Provided by the service registry")
};

struct ThermalReceiptServiceType
{
    Q_GADGET
    QML_FOREIGN(ThermalReceiptService)
    QML_NAMED_ELEMENT(ThermalReceiptService)
    QML_UNCREATABLE("Provided by the service registry")
};
