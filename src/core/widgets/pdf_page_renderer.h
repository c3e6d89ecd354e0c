#pragma once

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <memory>
#include <vector>

class QThread;

// Draws the pages of one PDF on a thread of its own, so that the window's thread never waits for
// a page: a page item asks for its page at its size in pixels and shows the picture when
// `rendered` brings it. The most recent request goes first (the pages the user scrolled to come
// before those scrolled past), and a page item that leaves the screen withdraws what it asked.
// The thread reads its own copy of the document.
class PdfPageRenderer : public QObject
{
    Q_OBJECT

public:
    explicit PdfPageRenderer(QObject *parent = nullptr);
    // Waits for the page being drawn, if any.
    ~PdfPageRenderer() override;

    // The document to draw from now on; empty for none. What was asked of the previous one is
    // dropped.
    void setDocument(const QByteArray &bytes);
    // Asks for `page` (0-based) at `pixels`; replaces an earlier request for the same page.
    void request(int page, const QSize &pixels);
    // Withdraws the request for `page` unless it is being drawn already.
    void withdraw(int page);

signals:
    // The picture of `page` at `pixels` on white paper (null when the page could not be drawn).
    void rendered(int page, const QSize &pixels, const QImage &image);

private:
    struct Request
    {
        int generation;
        int page;
        QSize pixels;
    };
    // What the window's thread and the drawing thread share.
    struct Queue
    {
        QMutex mutex;
        int generation = 0;
        std::vector<Request> pending; // oldest first
    };
    class Worker;

    void _delivered(int generation, int page, const QSize &pixels, const QImage &image);

    std::shared_ptr<Queue> m_queue;
    QThread *m_thread;
    Worker *m_worker;
};
