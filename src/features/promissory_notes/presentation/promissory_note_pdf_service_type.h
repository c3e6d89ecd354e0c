#pragma once

#include "features/promissory_notes/data/promissory_note_pdf_service.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// PromissoryNotePdfService as QML knows it: the registry hands it to the notes list's controller
// and to the note document sources; QML never creates one.
struct PromissoryNotePdfServiceType
{
    Q_GADGET
    QML_FOREIGN(PromissoryNotePdfService)
    QML_NAMED_ELEMENT(PromissoryNotePdfService)
    QML_UNCREATABLE("Provided by the service registry")
};
