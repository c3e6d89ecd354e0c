/*
 * Looks pages up in a process-wide name table and turns each opening into a signal plus a request
 * object. The request lives until its tracked page is destroyed, then announces it and deletes
 * itself.
 */
#include "core/widgets/page_registry.h"

#include <QQmlEngine>

PageRequest::PageRequest(QObject *parent)
    : QObject(parent)
{ }

void PageRequest::track(QObject *page)
{
    if (!page) {
        close();
        return;
    }
    connect(page, &QObject::destroyed, this, &PageRequest::close);
}

void PageRequest::close()
{
    // Guards against a second closed() when close() is called again before the deferred deletion
    // runs.
    if (m_closed)
        return;
    m_closed = true;
    emit closed();
    deleteLater();
}

PageRegistry::PageRegistry(QObject *parent)
    : QObject(parent)
{ }

QHash<QString, QUrl> &PageRegistry::_table()
{
    // Built on first use, so add() works before any PageRegistry exists, and every instance shares
    // it.
    static QHash<QString, QUrl> table;
    return table;
}

void PageRegistry::add(const QString &name, const QUrl &url)
{
    _table().insert(name, url);
}

void PageRegistry::remove(const QString &name)
{
    _table().remove(name);
}

bool PageRegistry::has(const QString &name) const
{
    return _table().contains(name);
}

QUrl PageRegistry::url(const QString &name) const
{
    return _table().value(name);
}

PageRequest *PageRegistry::open(const QString &name, const QVariantMap &properties)
{
    const QUrl page = url(name);
    if (page.isEmpty())
        return nullptr;
    auto *request = new PageRequest(this);
    // The request deletes itself once closed; a script holding it must not collect it earlier.
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);
    emit openRequested(page, properties, request);
    return request;
}
