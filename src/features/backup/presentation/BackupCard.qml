import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Widgets

// One of the two operations of the backup screen: a titled card holding, centred, a large icon,
// what the operation does, and its button.
SectionCard {
    id: card

    property string iconName
    property string description
    // Beside another card: the description takes at least two lines so that both buttons stay level.
    property bool keepTwoLines: false
    property alias buttonText: action.text
    property alias buttonIcon: action.iconName
    property alias buttonFilled: action.filled
    property alias buttonName: action.objectName
    property alias buttonEnabled: action.enabled
    readonly property alias button: action

    signal triggered

    Label {
        Layout.alignment: Qt.AlignHCenter
        text: card.iconName
        font.family: "Material Icons"
        font.pixelSize: 56
        color: AppTheme.current.primary
    }
    Label {
        id: descriptionText

        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.minimumHeight: card.keepTwoLines ? Math.ceil(metrics.lineSpacing * 2) : 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: card.description
        color: AppTheme.current.onSurfaceVariant
    }
    FontMetrics {
        id: metrics

        font: descriptionText.font
    }
    BackupActionButton {
        id: action

        Layout.topMargin: 16
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: card.availableWidth
        onClicked: card.triggered()
    }
}
