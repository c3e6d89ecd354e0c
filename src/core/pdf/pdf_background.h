#pragma once

#include <QByteArray>
#include <QFuture>
#include <functional>

// Lays a document out on a worker thread, away from the window. A failure of `render` reaches
// whoever awaits the future with its own type (QtConcurrent alone would wrap it), so that a
// screen can tell the user what it says.
QFuture<QByteArray> renderInBackground(std::function<QByteArray()> render);
