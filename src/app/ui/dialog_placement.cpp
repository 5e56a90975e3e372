#include "app/ui/dialog_placement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace sestavan::ui {

namespace {
// Room beside the caption for the window's icon and its minimise, maximise and close buttons.
constexpr int kTitleBarExtra = 150;
}  // namespace

DialogPlacement::DialogPlacement(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow) {
    qApp->installEventFilter(this);
}

int DialogPlacement::captionWidth(const QWidget* window) {
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    return fm.horizontalAdvance(window->windowTitle()) + kTitleBarExtra;
}

void DialogPlacement::place(QWidget* dialog, const QWidget* over) {
    QScreen* screen = over ? over->screen() : dialog->screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // A message box sizes itself to its caption already, and fixes its size when shown.
    if (!qobject_cast<QMessageBox*>(dialog)) {
        const int wanted = std::min(captionWidth(dialog), avail.width() * 9 / 10);
        if (dialog->width() < wanted && dialog->maximumWidth() >= wanted) {
            dialog->setMinimumWidth(std::max(dialog->minimumWidth(), wanted));
            // The height follows the new width (a wrapped label takes fewer lines).
            const int height = dialog->hasHeightForWidth() ? dialog->heightForWidth(wanted) : -1;
            dialog->resize(wanted, height > 0 ? height : dialog->height());
        }
    }
    if (!over || !over->isVisible()) return;
    // Centred over the main window's frame, kept on its screen.
    const QRect frame = over->frameGeometry();
    QRect r(QPoint(0, 0), dialog->frameGeometry().size().expandedTo(dialog->size()));
    r.moveCenter(frame.center());
    r.moveLeft(std::clamp(r.left(), avail.left(), std::max(avail.left(), avail.right() - r.width())));
    r.moveTop(std::clamp(r.top(), avail.top(), std::max(avail.top(), avail.bottom() - r.height())));
    dialog->move(r.topLeft());
}

bool DialogPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Only the program's dialogs, the first time they show; one its code placed keeps its place.
        if (w->isWindow() && w != main_ && qobject_cast<QDialog*>(w) && !w->property("sestavanPlaced").toBool()) {
            w->setProperty("sestavanPlaced", true);
            place(w, w->testAttribute(Qt::WA_Moved) ? nullptr : main_);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace sestavan::ui
