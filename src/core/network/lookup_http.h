#pragma once

#include "core/errors.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QUrl>
#include <chrono>

// A complete answer of a look-up service.
struct LookupResponse
{
    int status = 0;
    QByteArray body;
};

// A look-up that did not get a usable answer: no connection, a time limit passed, a status or a body
// that the caller cannot use. It names the address asked; it is never shown to the user.
class LookupHttpException : public AppError
{
public:
    LookupHttpException(const QString &message, const QUrl &url)
        : AppError(message)
        , m_url(url)
    { }
    QUrl url() const { return m_url; }

private:
    QUrl m_url;
};

// HTTP and JSON plumbing shared by the CEP and CNPJ look-ups.
class LookupHttp
{
public:
    // GET url with the single header "accept: application/json", on a client of its own that is closed
    // before this returns or fails. timeLimit bounds connecting (until the request is out), then the
    // wait for the response to begin, then every pause while the body arrives. Any HTTP status is
    // returned; everything else that goes wrong raises LookupHttpException.
    static QCoro::Task<LookupResponse> get(QUrl url, std::chrono::milliseconds timeLimit);

    // The ASCII digits 0-9 of text, in order; nothing else can reach a request path.
    static QString digits(const QString &text);

    // body as a UTF-8 JSON object; anything else raises LookupHttpException naming url.
    static QJsonObject parseObject(const QByteArray &body, const QUrl &url);

    // The text of object[key]: empty when absent or null, the usual text of a number or boolean.
    // An array or object where a text is expected raises LookupHttpException.
    static QString text(const QJsonObject &object, QLatin1StringView key);

    // object[key] as an object; absent or null give an empty object, any other kind raises
    // LookupHttpException.
    static QJsonObject object(const QJsonObject &object, QLatin1StringView key);
};
