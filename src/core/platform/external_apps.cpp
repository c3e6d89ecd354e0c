/*
 * Answers channel calls by turning a phone number into a conversation address and passing it to a
 * replaceable opener. A missing phone argument reads as empty text and ends as false, while an
 * unknown method throws.
 */
#include "core/platform/external_apps.h"

#include "core/errors.h"
#include "core/input/brazilian_masks.h"

#include <QDesktopServices>

// An empty opener is replaced here, so m_opener can be called without a check.
ExternalApps::ExternalApps(UrlOpener opener)
    : m_opener(opener ? std::move(opener)
                      : UrlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
{ }

QUrl ExternalApps::_whatsAppUrl(const QString &phone)
{
    const QString digits = BrazilianMasks::digitsOnly(phone);
    if (digits.isEmpty())
        return {};
    return QUrl(QStringLiteral("https://wa.me/") + digits);
}

bool ExternalApps::openWhatsApp(const QString &phone)
{
    const QUrl url = _whatsAppUrl(phone);
    return url.isValid() && m_opener(url);
}

QVariant ExternalApps::invokeMethod(const QString &method, const QVariantMap &arguments)
{
    if (method == QLatin1String("openWhatsApp"))
        return openWhatsApp(arguments.value(QStringLiteral("phone")).toString());
    throw StateException(
        QStringLiteral("Método desconhecido no canal de aplicativos externos: %1").arg(method));
}
