#include "app/velmora_application.h"
#include "core/widgets/page_registry.h"

namespace VelmoraApplication {

namespace {

// A screen's file in its QML module's folder of the resources ("Velmora/Clients/...").
QUrl page(const char *module, const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Velmora/%1/%2").arg(QLatin1String(module), QLatin1String(file)));
}

} // namespace

// Every screen of the application, by the name the others open it with. A new screen is one
// line here; until then the entries leading to it are shown disabled.
void registerPages()
{
    PageRegistry::add(QStringLiteral("DashboardPage"), page("Dashboard", "DashboardPage.qml"));
    PageRegistry::add(QStringLiteral("BackupPage"), page("Backup", "BackupPage.qml"));
    PageRegistry::add(QStringLiteral("ClientsPage"), page("Clients", "ClientsPage.qml"));
    PageRegistry::add(QStringLiteral("ClientFormPage"), page("Clients", "ClientFormPage.qml"));
    PageRegistry::add(QStringLiteral("QuotesPage"), page("Quotes", "QuotesPage.qml"));
    PageRegistry::add(QStringLiteral("QuoteFormPage"), page("Quotes", "QuoteFormPage.qml"));
    PageRegistry::add(
        QStringLiteral("PromissoryNotesPage"), page("PromissoryNotes", "PromissoryNotesPage.qml"));
    PageRegistry::add(
        QStringLiteral("PromissoryNoteFormPage"), page("PromissoryNotes", "PromissoryNoteFormPage.qml"));
    PageRegistry::add(
        QStringLiteral("PdfDocumentPreviewPage"), page("Widgets", "PdfDocumentPreviewPage.qml"));
    PageRegistry::add(QStringLiteral("ReceiptsPage"), page("Receipts", "ReceiptsPage.qml"));
    PageRegistry::add(QStringLiteral("ReceiptFormPage"), page("Receipts", "ReceiptFormPage.qml"));
    PageRegistry::add(QStringLiteral("ReceiptPdfPreviewPage"), page("Receipts", "ReceiptPdfPreviewPage.qml"));
    PageRegistry::add(QStringLiteral("CompanySettingsPage"), page("Company", "CompanySettingsPage.qml"));
    PageRegistry::add(QStringLiteral("SystemSettingsPage"), page("Settings", "SystemSettingsPage.qml"));
}

} // namespace VelmoraApplication
