#include "app/velmora_application.h"
#include "core/widgets/page_registry.h"

namespace VelmoraApplication {

namespace {

QUrl page(const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Velmora/") + QLatin1String(file));
}

} // namespace

// Every screen of the application, by the name the others open it with. A new screen is one
// line here; until then the entries leading to it are shown disabled.
void registerPages()
{
    PageRegistry::add(QStringLiteral("DashboardPage"), page("DashboardPage.qml"));
    PageRegistry::add(QStringLiteral("ClientsPage"), page("ClientsPage.qml"));
    PageRegistry::add(QStringLiteral("ClientFormPage"), page("ClientFormPage.qml"));
    PageRegistry::add(QStringLiteral("QuotesPage"), page("QuotesPage.qml"));
    PageRegistry::add(QStringLiteral("QuoteFormPage"), page("QuoteFormPage.qml"));
    PageRegistry::add(QStringLiteral("PdfDocumentPreviewPage"), page("PdfDocumentPreviewPage.qml"));
    PageRegistry::add(QStringLiteral("ReceiptPdfPreviewPage"), page("ReceiptPdfPreviewPage.qml"));
}

} // namespace VelmoraApplication
