#pragma once

#include <QUrl>

// Base addresses (scheme, host and optional port) of the CEP and CNPJ services. The request paths are
// fixed by each service; only where the services live is a setting.
struct LookupEndpoints
{
    QUrl viaCep;
    QUrl brasilApi;
    QUrl cnpjWs;

    // The public services.
    static LookupEndpoints defaults();

    // The public services, each overridden by its environment variable when that is set:
    // VELMORA_VIACEP_URL, VELMORA_BRASILAPI_URL, VELMORA_CNPJWS_URL. Only the scheme (http or https),
    // host and port of an override are used. An override that is not such an address gives an empty
    // base address, whose look-ups fail without sending anything, rather than quietly reaching the
    // public service.
    static LookupEndpoints fromEnvironment();

    // The scheme, host and port of text, or an empty URL when text is not an http(s) address.
    static QUrl baseAddress(const QString &text);
};
