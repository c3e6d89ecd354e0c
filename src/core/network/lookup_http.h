#pragma once

#include "core/network/lookup_answers.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>
#include <chrono>

// A complete answer of a look-up service.
struct LookupResponse
{
    int status = 0;
    QByteArray body;
};

// The HTTP call shared by the CEP and CNPJ look-ups; their answers are read by LookupAnswers.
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
};
