/*
 * Runs a render function through QtConcurrent and passes its bytes, or the very exception it
 * threw, into the future that the caller holds.
 */
#include "core/pdf/pdf_background.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

QFuture<QByteArray> renderInBackground(std::function<QByteArray()> render)
{
    return QtConcurrent::run(
        [](QPromise<QByteArray> &promise, const std::function<QByteArray()> &work) {
            try {
                promise.addResult(work());
            } catch (...) {
                promise.setException(std::current_exception());
            }
        },
        std::move(render));
}
