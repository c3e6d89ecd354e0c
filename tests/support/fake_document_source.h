/*
 * Hands a consumer whatever task the given callable returns, and counts the requests.
 */
#pragma once

#include "core/widgets/document_source.h"

#include <functional>
#include <utility>

// A document source that runs the test's own operation.
class FakeDocumentSource : public DocumentSource
{
public:
    using Operation = std::function<QCoro::Task<QByteArray>()>;

    explicit FakeDocumentSource(Operation operation, QObject *parent = nullptr)
        : DocumentSource(parent)
        , m_operation(std::move(operation))
    { }

    QCoro::Task<QByteArray> generate() override
    {
        // Counted before the operation runs, so a call that throws counts too.
        ++calls;
        return m_operation();
    }

    int calls = 0;

private:
    Operation m_operation;
};
