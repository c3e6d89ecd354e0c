#pragma once

#include "core/errors.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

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

// An address found for a CEP. Each text is trimmed and may be empty; state is the upper-case UF.
struct PostalCodeAddress
{
    QString street;
    QString district;
    QString city;
    QString state;

    bool operator==(const PostalCodeAddress &) const = default;
};

// A company's registry data as CNPJ.ws gives it. Every text is trimmed and may be empty; the e-mail
// is in lower case and the state is the upper-case UF.
struct CnpjCompanyData
{
    QString legalName;
    QString tradeName;
    QString telephone;
    QString email;
    QString cep;
    QString address;
    QString number;
    QString district;
    QString city;
    QString state;
    QString registrationStatus;

    bool operator==(const CnpjCompanyData &) const = default;
};

// Reading the bodies that the CEP and CNPJ services answer with: plain functions of the bytes, apart
// from the HTTP call, so that any body can be tried on them. Every body that cannot be used raises
// LookupHttpException naming url, and nothing else.
class LookupAnswers
{
public:
    // A ViaCEP answer: the address, or nothing when ViaCEP marks the CEP as unknown ("erro": true,
    // or the text "true").
    static std::optional<PostalCodeAddress> viaCep(const QByteArray &body, const QUrl &url);
    // A BrasilAPI (CEP v2) answer.
    static PostalCodeAddress brasilApi(const QByteArray &body, const QUrl &url);
    // A CNPJ.ws answer.
    static CnpjCompanyData cnpjWs(const QByteArray &body, const QUrl &url);

    // body as a UTF-8 JSON object.
    static QJsonObject parseObject(const QByteArray &body, const QUrl &url);
    // The text of object[key]: empty when absent or null, the usual text of a number or boolean.
    // An array or object where a text is expected raises LookupHttpException.
    static QString text(const QJsonObject &object, QLatin1StringView key);
    // object[key] as an object; absent or null give an empty object, any other kind raises
    // LookupHttpException.
    static QJsonObject object(const QJsonObject &object, QLatin1StringView key);
};
