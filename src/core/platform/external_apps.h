#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

// The native side of the external apps channel: opens a WhatsApp conversation in the system's
// browser. Runs on the interface thread.
class ExternalApps
{
public:
    // Opens a URL with the system and tells whether it could; QDesktopServices::openUrl by default.
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit ExternalApps(UrlOpener opener = {});

    // Opens https://wa.me/<digits of phone>; true when the system could open it. A number without
    // digits opens nothing and answers false.
    bool openWhatsApp(const QString &phone);

    // The channel call: "openWhatsApp" with {"phone": digits} answers a boolean; an unknown method fails.
    QVariant invokeMethod(const QString &method, const QVariantMap &arguments);

    // The conversation address of a number: only its digits go into the URL; empty without digits.
    static QUrl _whatsAppUrl(const QString &phone);

private:
    UrlOpener m_opener;
};
