#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// One request as the loopback server received it.
struct LoopbackRequest
{
    QByteArray method;
    QByteArray path; // with the query, as sent on the request line
    QList<QPair<QByteArray, QByteArray>> headers; // in the order sent, names as sent

    // The value of the header name (case-insensitive), or a null array when it was not sent.
    QByteArray header(const QByteArray &name) const;
};

// How the server answers a path.
struct LoopbackAnswer
{
    enum class Mode {
        Complete, // status, headers and the whole body, then the connection is closed
        NeverAnswer, // the request is read and nothing is ever sent back
        StallAfterHeaders, // status, headers and half the body; the rest never comes
    };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    Mode mode = Mode::Complete;

    static LoopbackAnswer json(int status, const QByteArray &body);
    static LoopbackAnswer never();
    static LoopbackAnswer stallAfterHeaders(int status, const QByteArray &body);
};

// A small HTTP/1.1 server on 127.0.0.1 for tests: it records every request and answers from a table
// keyed by path (query included). Paths missing from the table get the fallback answer, by default a
// 404 with an empty JSON object. It lives in the test's thread; awaiting with QCoro::waitFor (or any
// event loop) keeps it serving.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit LoopbackHttpServer(QObject *parent = nullptr);

    // http://127.0.0.1:<port>, to be used as a service's base address.
    QUrl baseUrl() const;

    void setAnswer(const QByteArray &path, const LoopbackAnswer &answer);
    void setFallback(const LoopbackAnswer &answer);

    QList<LoopbackRequest> requests() const { return m_requests; }
    QList<QByteArray> requestedPaths() const;

    // A loopback address on which nothing listens: connecting to it is refused.
    static QUrl refusingUrl();

signals:
    void requestReceived(const LoopbackRequest &request);

private:
    void _accept();
    void _read(QTcpSocket *socket);
    void _answer(QTcpSocket *socket, const LoopbackAnswer &answer);

    QTcpServer m_server;
    QHash<QByteArray, LoopbackAnswer> m_answers;
    LoopbackAnswer m_fallback;
    QList<LoopbackRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
