#include "app/ui/qt_host.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include "store/text_encoding.h"

namespace sestavan::ui {

QString qs(const std::string& cp1252) { return QString::fromStdString(toUtf8(cp1252)); }
std::string cp(const QString& text) { return fromUtf8(text.toStdString()); }

int QtHost::message(const std::string& text, const std::string& title, MessageIcon icon, Buttons b) {
    QMessageBox box(main_);
    box.setWindowTitle(qs(title));
    box.setText(qs(text));
    switch (icon) {
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MessageIcon::None: break;
    }
    struct Pair { unsigned bit; QMessageBox::StandardButton sb; int code; const char* label; };
    const Pair pairs[] = {{buttons::Yes, QMessageBox::Yes, answer::Yes, "&S\xC3\xAD"},
                          {buttons::No, QMessageBox::No, answer::No, "&No"},
                          {buttons::Ok, QMessageBox::Ok, answer::Ok, "&Aceptar"},
                          {buttons::Cancel, QMessageBox::Cancel, answer::Cancel, "&Cancelar"},
                          {buttons::Abort, QMessageBox::Abort, answer::Abort, "A&bortar"},
                          {buttons::Retry, QMessageBox::Retry, answer::Retry, "&Reintentar"},
                          {buttons::Ignore, QMessageBox::Ignore, answer::Ignore, "&Ignorar"}};
    if (b == 0) b = buttons::Ok;
    for (const Pair& p : pairs)
        if (b & p.bit) box.addButton(p.sb)->setText(QString::fromUtf8(p.label));
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Pair& p : pairs)
        if (p.sb == clicked) return p.code;
    return (b & buttons::Cancel) ? answer::Cancel : (b & buttons::No) ? answer::No : answer::Ok;
}

void QtHost::setStatus(int panel, const std::string& text) {
    if (!main_) return;
    if (panel == 0) main_->statusBar()->showMessage(qs(text));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtHost::setBusy(bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

std::string QtHost::chooseOpenFile(const std::string& title, const std::string& filter, const std::string& dir) {
    return QFileDialog::getOpenFileName(main_, qs(title), QString::fromStdString(dir), qs(filter)).toStdString();
}

std::string QtHost::chooseSaveFile(const std::string& title, const std::string& filter, const std::string& dir,
                                   const std::string& suggested) {
    QString start = QString::fromStdString(dir);
    if (!suggested.empty()) start = start.isEmpty() ? QString::fromStdString(suggested) : start + "/" + QString::fromStdString(suggested);
    return QFileDialog::getSaveFileName(main_, qs(title), start, qs(filter)).toStdString();
}

bool QtHost::askText(const std::string& title, const std::string& prompt, std::string& value) {
    bool ok = false;
    const QString v = QInputDialog::getText(main_, qs(title), qs(prompt), QLineEdit::Normal, qs(value), &ok);
    if (ok) value = cp(v);
    return ok;
}

void QtHost::processPendingInput() { QApplication::processEvents(); }

}  // namespace sestavan::ui
