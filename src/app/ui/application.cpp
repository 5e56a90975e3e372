#include "app/ui/application.h"

#include <QMessageBox>
#include <exception>
#include <new>

namespace sestavan::ui {

void showException(const char* what) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), QString::fromLocal8Bit(what),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool SestavanApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        showException("MEMORIA INSUFICIENTE");
    } catch (const std::exception& e) {
        showException(e.what());
    } catch (...) {
        showException("Error desconocido");
    }
    return false;
}

}  // namespace sestavan::ui
