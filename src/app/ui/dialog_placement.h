// How the program's dialogs and progress windows come up: wide enough for their whole caption, and
// centred over the main window with their frame, never in a screen corner over the menu.
#pragma once

#include <QObject>

class QWidget;

namespace sestavan::ui {

class DialogPlacement : public QObject {
    Q_OBJECT
public:
    // Watches every dialog of the application that is shown while `mainWindow` lives.
    explicit DialogPlacement(QWidget* mainWindow);

    // The width a window needs for its caption with the window manager's icon and buttons beside it.
    static int captionWidth(const QWidget* window);
    // Widens the dialog to its caption (within the screen) and centres it over `over`'s frame.
    static void place(QWidget* dialog, const QWidget* over);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* main_;
};

}  // namespace sestavan::ui
