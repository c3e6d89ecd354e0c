/*
 * Turns the raw JSON bodies of the look-up services into plain address and company values. Each
 * reader passes the bytes through parseObject first, then picks fields by key through text and
 * object, which treat an absent or null field as empty but throw on one of the wrong kind. A
 * sparse answer therefore still yields a value with blank fields, while a malformed one ends in
 * LookupHttpException. No state is kept between calls.
 */
#include "core/network/lookup_answers.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>

namespace {

// Goes through text, so a number sent where a string is expected still reads as its digits.
QString _trimmed(const QJsonObject &object, const char *key)
{
    return LookupAnswers::text(object, QLatin1StringView(key)).trimmed();
}

// ViaCEP marks a CEP it does not know with "erro": true, and has been seen sending the text "true"
// instead. Taking the text form as an address would report an empty address as found.
bool _isUnknownCep(const QJsonObject &answer)
{
    const QJsonValue erro = answer.value(QLatin1StringView("erro"));
    // An absent erro is neither a boolean nor a string, so the answer counts as a known CEP.
    if (erro.isBool())
        return erro.toBool();
    return erro.isString() && erro.toString().trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<PostalCodeAddress> LookupAnswers::viaCep(const QByteArray &body, const QUrl &url)
{
    const QJsonObject answer = parseObject(body, url);
    if (_isUnknownCep(answer))
        return std::nullopt;
    return PostalCodeAddress{
        _trimmed(answer, "logradouro"),
        _trimmed(answer, "bairro"),
        _trimmed(answer, "localidade"),
        _trimmed(answer, "uf").toUpper(),
    };
}

PostalCodeAddress LookupAnswers::brasilApi(const QByteArray &body, const QUrl &url)
{
    const QJsonObject answer = parseObject(body, url);
    return PostalCodeAddress{
        _trimmed(answer, "street"),
        _trimmed(answer, "neighborhood"),
        _trimmed(answer, "city"),
        _trimmed(answer, "state").toUpper(),
    };
}

CnpjCompanyData LookupAnswers::cnpjWs(const QByteArray &body, const QUrl &url)
{
    const QJsonObject answer = parseObject(body, url);
    // When estabelecimento is absent, est is empty, and so are the city and state read from it; no
    // step needs a check of its own.
    const QJsonObject est = object(answer, QLatin1StringView("estabelecimento"));
    const QJsonObject city = object(est, QLatin1StringView("cidade"));
    const QJsonObject state = object(est, QLatin1StringView("estado"));

    QStringList street;
    // Only the parts present are joined: "Rua" and "das Flores" give "Rua das Flores", and a
    // missing type leaves no leading blank.
    for (const char *key : {"tipo_logradouro", "logradouro"}) {
        const QString part = _trimmed(est, key);
        if (!part.isEmpty())
            street.append(part);
    }
    QString address = street.join(u' ');
    const QString complement = _trimmed(est, "complemento");
    // A complement on its own is no address.
    if (!address.isEmpty() && !complement.isEmpty())
        address += QStringLiteral(" - ") + complement;

    CnpjCompanyData data;
    data.legalName = _trimmed(answer, "razao_social");
    data.tradeName = _trimmed(est, "nome_fantasia");
    // Area code and number are joined with nothing between them: "11" and "33334444" give
    // "1133334444".
    data.telephone = (_trimmed(est, "ddd1") + _trimmed(est, "telefone1")).trimmed();
    data.email = _trimmed(est, "email").toLower();
    data.cep = _trimmed(est, "cep");
    data.address = address;
    data.number = _trimmed(est, "numero");
    data.district = _trimmed(est, "bairro");
    data.city = _trimmed(city, "nome");
    data.state = _trimmed(state, "sigla").toUpper();
    data.registrationStatus = _trimmed(est, "situacao_cadastral");
    return data;
}

QJsonObject LookupAnswers::parseObject(const QByteArray &body, const QUrl &url)
{
    // The error flag is set by decoding, so the decoder has to run over the whole body before
    // hasError is asked.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(body); // decoded only to check it
    if (decoder.hasError())
        throw LookupHttpException(QStringLiteral("Resposta da consulta não está em UTF-8."), url);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Valid JSON may still be an array, which has no named fields to read, so it is refused like a
    // syntax error.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw LookupHttpException(QStringLiteral("Resposta da consulta não é um objeto JSON."), url);
    return document.object();
}

QString LookupAnswers::text(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return {};
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Whole numbers are kept as integers by the parser: 42 reads "42", not "42.0" or "4.2e+01".
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return QString::number(number.toLongLong());
        // Fractions get the shortest text that reads back to the same double: 1.5 gives "1.5".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        break;
    }
    throw LookupHttpException(QStringLiteral("Campo \"%1\" da consulta não é um texto.").arg(key), QUrl());
}

QJsonObject LookupAnswers::object(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject())
        throw LookupHttpException(
            QStringLiteral("Campo \"%1\" da consulta não é um objeto.").arg(key), QUrl());
    return value.toObject();
}
