#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Where a preview screen gets its document from: one asynchronous operation giving the PDF bytes.
// Each feature provides its own (a stored quote, a receipt, a batch of notes); the preview knows
// none of them.
class DocumentSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each feature provides its own document source")

public:
    using QObject::QObject;

    // The PDF bytes; fails by throwing (the preview then shows its error indication).
    virtual QCoro::Task<QByteArray> generate() = 0;
};
