#include "core/widgets/pdf_page_renderer.h"

#include <QBuffer>
#include <QMutexLocker>
#include <QPainter>
#include <QPdfDocument>
#include <QThread>
#include <algorithm>

// Lives on the drawing thread with the document it loaded there.
class PdfPageRenderer::Worker : public QObject
{
    Q_OBJECT

public:
    explicit Worker(std::shared_ptr<Queue> queue)
        : m_queue(std::move(queue))
    { }

    ~Worker() override
    {
        if (m_document)
            m_document->close();
    }

    void load(const QByteArray &bytes, int generation)
    {
        if (!m_document)
            m_document = new QPdfDocument(this);
        m_document->close();
        delete m_buffer;
        m_buffer = nullptr;
        m_bytes = bytes;
        m_loaded = generation;
        if (m_bytes.isEmpty())
            return;
        m_buffer = new QBuffer(&m_bytes, this);
        m_buffer->open(QIODevice::ReadOnly);
        // A complete buffer loads at once.
        m_document->load(m_buffer);
    }

    // Draws the most recent request of the loaded document, then comes back for the next one
    // through the event queue, so that a new document or a withdrawal is seen in between.
    void work()
    {
        Request next{};
        {
            QMutexLocker lock(&m_queue->mutex);
            auto &pending = m_queue->pending;
            // Requests of a newer document wait for it to be loaded (its load is queued already).
            const auto found = std::find_if(pending.rbegin(), pending.rend(),
                [this](const Request &request) { return request.generation == m_loaded; });
            if (found == pending.rend())
                return;
            next = *found;
            pending.erase(std::next(found).base());
        }
        QImage image;
        if (m_document && m_document->status() == QPdfDocument::Status::Ready && next.page >= 0
            && next.page < m_document->pageCount())
            image = _onPaper(m_document->render(next.page, next.pixels));
        emit delivered(next.generation, next.page, next.pixels, image);
        QMetaObject::invokeMethod(this, &Worker::work, Qt::QueuedConnection);
    }

signals:
    void delivered(int generation, int page, const QSize &pixels, const QImage &image);

private:
    // The page on white paper, opaque and in the pixel format a texture takes as it is: the
    // window's thread only uploads it.
    static QImage _onPaper(const QImage &page)
    {
        if (page.isNull())
            return page;
        // RGBX is uploaded as it is whether or not the graphics driver takes BGRA.
        QImage paper(page.size(), QImage::Format_RGBX8888);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        painter.drawImage(0, 0, page);
        painter.end();
        return paper;
    }

    std::shared_ptr<Queue> m_queue;
    QPdfDocument *m_document = nullptr;
    QBuffer *m_buffer = nullptr;
    QByteArray m_bytes;
    int m_loaded = 0;
};

PdfPageRenderer::PdfPageRenderer(QObject *parent)
    : QObject(parent)
    , m_queue(std::make_shared<Queue>())
    , m_thread(new QThread(this))
    , m_worker(new Worker(m_queue))
{
    m_thread->setObjectName(QStringLiteral("PdfPageRenderer"));
    m_worker->moveToThread(m_thread);
    connect(m_worker, &Worker::delivered, this, &PdfPageRenderer::_delivered);
    m_thread->start(QThread::LowPriority);
}

PdfPageRenderer::~PdfPageRenderer()
{
    {
        QMutexLocker lock(&m_queue->mutex);
        m_queue->pending.clear();
    }
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
}

void PdfPageRenderer::setDocument(const QByteArray &bytes)
{
    int generation;
    {
        QMutexLocker lock(&m_queue->mutex);
        generation = ++m_queue->generation;
        m_queue->pending.clear();
    }
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, bytes, generation] { worker->load(bytes, generation); },
        Qt::QueuedConnection);
}

void PdfPageRenderer::request(int page, const QSize &pixels)
{
    if (pixels.isEmpty())
        return;
    {
        QMutexLocker lock(&m_queue->mutex);
        auto &pending = m_queue->pending;
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                          [page](const Request &request) { return request.page == page; }),
            pending.end());
        pending.push_back({m_queue->generation, page, pixels});
    }
    QMetaObject::invokeMethod(m_worker, &Worker::work, Qt::QueuedConnection);
}

void PdfPageRenderer::withdraw(int page)
{
    QMutexLocker lock(&m_queue->mutex);
    auto &pending = m_queue->pending;
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                      [page](const Request &request) { return request.page == page; }),
        pending.end());
}

void PdfPageRenderer::_delivered(int generation, int page, const QSize &pixels, const QImage &image)
{
    {
        QMutexLocker lock(&m_queue->mutex);
        if (generation != m_queue->generation)
            return;
    }
    emit rendered(page, pixels, image);
}

#include "pdf_page_renderer.moc"
