#include "core/widgets/page_registry.h"

PageRegistry::PageRegistry(QObject *parent)
    : QObject(parent)
{ }

QHash<QString, QUrl> &PageRegistry::_table()
{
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

bool PageRegistry::open(const QString &name, const QVariantMap &properties)
{
    const QUrl page = url(name);
    if (page.isEmpty())
        return false;
    emit openRequested(page, properties);
    return true;
}
