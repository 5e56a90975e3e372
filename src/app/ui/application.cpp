#include "app/ui/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <exception>
#include <new>

namespace sestavan::ui {

bool installSpanishTranslations() {
    // Dates, numbers and the standard buttons follow Spanish habits as well.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load("qtbase_es", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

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
