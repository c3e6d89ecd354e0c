#pragma once

#include <QByteArray>
#include <QString>

// A generated document as handed to the system share facility (or to a save-as dialog on the
// desktop): its bytes and the file name it is offered under.
struct PdfFile
{
    QString fileName;
    QByteArray bytes;
};
