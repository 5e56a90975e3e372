#include "app/ui/qt_host.h"
#include "solution/ui/dialog_report.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QHeaderView>
#include <QTreeView>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include "store/text_encoding.h"

namespace sestavan::ui {

int QtHost::message(const std::string& text, const std::string& title, MessageIcon icon, Buttons b) {
    // The placement report is read in its own dialog, with the editor's answers as its buttons.
    if (isPlacementReport(title)) {
        TFormInforme report(text, icon, b, main_);
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        report.exec();
        QApplication::restoreOverrideCursor();
        return report.answer();
    }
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
    if (panel == 0) {
        main_->statusBar()->showMessage(qs(text));
    } else if (auto* l = main_->findChild<QLabel*>(QString("StatusPanel%1").arg(panel))) {
        l->setText(qs(text));
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtHost::setBusy(bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

namespace {
// The file dialog's columns in the program's language: the file system model writes sizes and dates
// in the system's locale, which need not be Spanish; the program's own (QLocale()) is.
class SpanishFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.isValid())
            if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                if (index.column() == 3) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
                if (index.column() == 1 && !files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
                // Qt's own translations leave the type of a folder in English.
                if (index.column() == 2 && files->isDir(source)) return QStringLiteral("Carpeta");
            }
        return QIdentityProxyModel::data(index, role);
    }
};

std::string runFileDialog(QWidget* parent, const std::string& title, const std::string& filter, const std::string& dir,
                          const std::string& suggested, bool save) {
    QFileDialog dialog(parent, qs(title), QString::fromStdString(dir), qtFilter(filter));
    // Qt's own dialog, so that it speaks Spanish on every desktop; names, sizes and dates in columns
    // wide enough to be read whole.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Descriptions that already show their patterns ("Archivos de datos de Sestavan (*.DAT)") are shown
    // as written; the patterns of both cases that qtFilter adds stay out of sight.
    const QStringList parts = qs(filter).split('|');
    bool described = parts.size() > 1;
    for (int i = 0; i + 1 < parts.size(); i += 2) described = described && parts[i].trimmed().endsWith(')');
    dialog.setOption(QFileDialog::HideNameFilterDetails, described);
    dialog.setProxyModel(new SpanishFileColumns(&dialog));
    dialog.setViewMode(QFileDialog::Detail);
    QSize size(820, 480);
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    dialog.resize(size);
    // The places at the left with their whole names ("Equipo").
    if (auto* side = dialog.findChild<QWidget*>("sidebar")) side->setMinimumWidth(130);
    if (auto* view = dialog.findChild<QTreeView*>("treeView")) {
        QHeaderView* header = view->header();
        header->setMinimumSectionSize(90);
        header->resizeSection(0, 360);
        for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) {
        // The default extension is the first pattern's ("*.dat" gives "dat").
        if (parts.size() > 1 && parts[1].startsWith("*.")) dialog.setDefaultSuffix(parts[1].mid(2).section(';', 0, 0));
        if (!suggested.empty()) dialog.selectFile(QString::fromStdString(suggested));
    }
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool ok = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    QApplication::restoreOverrideCursor();
    return ok ? dialog.selectedFiles().first().toStdString() : std::string();
}
}  // namespace

std::string QtHost::chooseOpenFile(const std::string& title, const std::string& filter, const std::string& dir) {
    return runFileDialog(main_, title, filter, dir, {}, false);
}

std::string QtHost::chooseSaveFile(const std::string& title, const std::string& filter, const std::string& dir,
                                   const std::string& suggested) {
    return runFileDialog(main_, title, filter, dir, suggested, true);
}

bool QtHost::askText(const std::string& title, const std::string& prompt, std::string& value) {
    bool ok = false;
    const QString v = QInputDialog::getText(main_, qs(title), qs(prompt), QLineEdit::Normal, qs(value), &ok);
    if (ok) value = cp(v);
    return ok;
}

void QtHost::processPendingInput() { QApplication::processEvents(); }

}  // namespace sestavan::ui
