/*
 * Supplies the base addresses of the look-up services, either built in or taken from environment
 * variables that baseAddress cuts down to their origin. A blank variable counts as unset.
 */
#include "core/network/lookup_endpoints.h"

#include <QtGlobal>

namespace {

QUrl _override(const char *variable, const QUrl &fallback)
{
    const QString text = qEnvironmentVariable(variable).trimmed();
    if (text.isEmpty())
        return fallback;
    return LookupEndpoints::baseAddress(text);
}

} // namespace

LookupEndpoints LookupEndpoints::defaults()
{
    return {
        QUrl(QStringLiteral("https://viacep.com.br")),
        QUrl(QStringLiteral("https://brasilapi.com.br")),
        QUrl(QStringLiteral("https://publica.cnpj.ws")),
    };
}

LookupEndpoints LookupEndpoints::fromEnvironment()
{
    const LookupEndpoints fallback = defaults();
    return {
        _override("VELMORA_VIACEP_URL", fallback.viaCep),
        _override("VELMORA_BRASILAPI_URL", fallback.brasilApi),
        _override("VELMORA_CNPJWS_URL", fallback.cnpjWs),
    };
}

QUrl LookupEndpoints::baseAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    // Paths, queries and credentials are dropped: requests carry nothing but the fixed path.
    QUrl base;
    base.setScheme(scheme);
    base.setHost(url.host());
    base.setPort(url.port());
    return base;
}
