#include "core/network/lookup_http.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace {

struct _DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Stopped at once, so that it cannot fire into a finished call before it is deleted.
struct _StopAndDeleteLater
{
    void operator()(QTimer *timer) const
    {
        timer->stop();
        timer->deleteLater();
    }
};

// Errors that QNetworkReply derives from an HTTP status: the answer itself arrived in full.
bool _isHttpStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

QCoro::Task<LookupResponse> LookupHttp::get(QUrl url, std::chrono::milliseconds timeLimit)
{
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw LookupHttpException(QStringLiteral("Endereço de consulta inválido."), url);

    // One client per call, closed with any connection it holds when this call ends. The coroutine resumes
    // inside the reply's finished signal (and, after a time-out, inside the timer's), where the reply
    // and the timer must not be deleted outright: both go with deleteLater.
    const std::unique_ptr<QNetworkAccessManager, _DeleteLater> manager(new QNetworkAccessManager);
    QNetworkRequest request(url);
    request.setRawHeader("accept", "application/json");
    QNetworkReply *const reply = manager->get(request); // a child of the manager

    // QNetworkRequest::setTransferTimeout only measures inactivity, which is not the same as a limit
    // for connecting and then one for the response to begin. This timer runs while connecting, starts
    // again once the request is out (the response must begin within the limit), and then again on
    // every piece of the body, so a body that stops arriving does not hang the look-up either.
    bool timedOut = false;
    const std::unique_ptr<QTimer, _StopAndDeleteLater> limit(new QTimer);
    limit->setSingleShot(true);
    limit->setInterval(timeLimit);
    QObject::connect(limit.get(), &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    QTimer *const timer = limit.get();
    const auto restart = [timer] { timer->start(); };
    QObject::connect(reply, &QNetworkReply::requestSent, timer, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, restart);
    timer->start();

    co_await qCoro(*reply).waitForFinished();
    timer->stop();

    if (timedOut)
        throw LookupHttpException(QStringLiteral("Tempo esgotado na consulta."), url);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()
        || (reply->error() != QNetworkReply::NoError && !_isHttpStatusError(reply->error())))
        throw LookupHttpException(QStringLiteral("Falha de conexão na consulta."), url);
    co_return LookupResponse{status.toInt(), reply->readAll()};
}

QString LookupHttp::digits(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // QChar::isDigit would also take other scripts' digits; only 0-9 make a CEP or CNPJ.
        if (c >= u'0' && c <= u'9')
            result.append(c);
    }
    return result;
}
