/*
 * Serves canned HTTP answers over real loopback sockets, driven by the event loop. Each connection
 * has its own buffer, which collects bytes until a full header block is there; the request is then
 * parsed, recorded, announced by signal and matched by path to an answer. The answer's mode
 * decides whether the client gets a full reply, half a body or silence.
 */
#include "support/loopback_http_server.h"

#include "support/refusing_port.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <stdexcept>

namespace {

QByteArray _reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

QByteArray LoopbackRequest::header(const QByteArray &name) const
{
    // Headers are searched in the order received, so the first one wins when a name was sent
    // twice.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

LoopbackAnswer LoopbackAnswer::json(int status, const QByteArray &body)
{
    LoopbackAnswer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

LoopbackAnswer LoopbackAnswer::never()
{
    LoopbackAnswer answer;
    answer.mode = Mode::NeverAnswer;
    return answer;
}

LoopbackAnswer LoopbackAnswer::stallAfterHeaders(int status, const QByteArray &body)
{
    LoopbackAnswer answer = json(status, body);
    answer.mode = Mode::StallAfterHeaders;
    return answer;
}

LoopbackHttpServer::LoopbackHttpServer(QObject *parent)
    : QObject(parent)
    , m_fallback(LoopbackAnswer::json(404, "{}"))
{
    // Port 0 lets the system pick a free port, so servers running side by side do not clash;
    // baseUrl() reports the one picked.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("loopback HTTP server: cannot listen on 127.0.0.1");
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::_accept);
}

QUrl LoopbackHttpServer::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server.serverPort());
    return url;
}

void LoopbackHttpServer::setAnswer(const QByteArray &path, const LoopbackAnswer &answer)
{
    m_answers.insert(path, answer);
}

void LoopbackHttpServer::setFallback(const LoopbackAnswer &answer)
{
    m_fallback = answer;
}

QList<QByteArray> LoopbackHttpServer::requestedPaths() const
{
    QList<QByteArray> paths;
    for (const LoopbackRequest &request : m_requests)
        paths.append(request.path);
    return paths;
}

QUrl LoopbackHttpServer::refusingUrl()
{
    // One port for the whole test program, refused for as long as it runs.
    static const RefusingPort refusing;
    const quint16 port = refusing.port();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    return url;
}

void LoopbackHttpServer::_accept()
{
    // One newConnection signal can stand for several waiting clients, so the queue is emptied each
    // time.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_pending.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::_read(QTcpSocket *socket)
{
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    // Requests here are GETs without a body: one ends at the blank line after its headers.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = buffer.left(end);
    // The 4 bytes of the blank line go too. buffer refers into m_pending, so it is not used after
    // this: the disconnected handler may remove its entry while the request is being answered.
    buffer.remove(0, end + 4);

    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/")) {
        // Not HTTP (for instance a TLS handshake): stay silent, as a server that never answers.
        return;
    }
    LoopbackRequest request;
    request.method = requestLine.at(0);
    request.path = requestLine.at(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Only the first colon separates: "Host: localhost:80" gives "Host" and "localhost:80". A
        // line with nothing before the colon is dropped.
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    m_requests.append(request);
    // Emitted before the lookup below, so a directly connected slot can still set the answer for
    // this very request.
    emit requestReceived(request);

    _answer(socket, m_answers.value(request.path, m_fallback));
}

void LoopbackHttpServer::_answer(QTcpSocket *socket, const LoopbackAnswer &answer)
{
    if (answer.mode == LoopbackAnswer::Mode::NeverAnswer)
        return;
    QByteArray response
        = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + _reason(answer.status) + "\r\n";
    response += "Content-Type: " + answer.contentType + "\r\n";
    response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    if (answer.mode == LoopbackAnswer::Mode::StallAfterHeaders) {
        // Content-Length has announced the whole body, so the client goes on waiting: of 5 bytes,
        // 2 are sent and the socket stays open.
        socket->write(response + answer.body.left(answer.body.size() / 2));
        return;
    }
    socket->write(response + answer.body);
    // Closes only once the pending bytes are written, so the body is not cut short.
    socket->disconnectFromHost();
}
