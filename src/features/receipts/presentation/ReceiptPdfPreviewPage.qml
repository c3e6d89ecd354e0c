import QtQuick
import Velmora.Widgets

// The preview of one receipt: the document preview under its fixed title.
PdfDocumentPreviewPage {
    objectName: "ReceiptPdfPreviewPage"
    title: "Visualizar recibo"
}
