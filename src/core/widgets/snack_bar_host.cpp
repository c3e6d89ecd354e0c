/*
 * Stores each message before emitting, so listeners read the current lastMessage.
 */
#include "core/widgets/snack_bar_host.h"

SnackBarHost::SnackBarHost(QObject *parent)
    : QObject(parent)
{ }

void SnackBarHost::show(const QString &message)
{
    m_lastMessage = message;
    emit messageRequested(message);
}
