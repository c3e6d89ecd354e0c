#pragma once

#include "features/quotes/data/quote_pdf_service.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// QuotePdfService as QML knows it: the registry hands it to the quotes list's controller and to
// the quote document sources; QML never creates one.
struct QuotePdfServiceType
{
    Q_GADGET
    QML_FOREIGN(QuotePdfService)
    QML_NAMED_ELEMENT(QuotePdfService)
    QML_UNCREATABLE("Provided by the service registry")
};
