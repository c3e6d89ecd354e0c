import QtQuick
import QtQuick.Controls
import Velmora.Widgets

// The "more options" button of a list's card. Its menu is made the first time it is opened, not
// with every card the list shows: a list opens and scrolls without building menus nobody opens.
IconButton {
    id: button

    // The menu to show under the button.
    property Component menu
    property Menu _made: null

    iconName: "more_vert"
    // Under the button, whether it was clicked or pressed from the keyboard.
    onClicked: {
        if (!button._made && button.menu)
            button._made = button.menu.createObject(button) as Menu;
        button._made?.popup(button, 0, button.height);
    }
}
