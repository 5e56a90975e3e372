#include "dataentry/ui/input_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace sestavan::ui {

InputGuard::InputGuard(QObject* parent) : QObject(parent) {}

void InputGuard::watch(QLineEdit* edit, Check check, bool halfHourKey, QWidget* owner) {
    if (!edit) return;
    for (QObject* o : {static_cast<QObject*>(edit), static_cast<QObject*>(owner)}) {
        if (!o) continue;
        watched_[o] = {edit, check, halfHourKey};
        o->installEventFilter(this);
        connect(o, &QObject::destroyed, this, [this](QObject* gone) { watched_.erase(gone); });
    }
}

std::optional<QString> InputGuard::textAfter(const QLineEdit* edit, const QKeyEvent* key) {
    const QString typed = key->text();
    if (typed.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    for (const QChar c : typed)
        if (!c.isPrint()) return std::nullopt;
    QString text = edit->text();
    int at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        text.remove(at, edit->selectedText().size());
    }
    text.insert(at, typed);
    return text;
}

void InputGuard::refuse(QLineEdit* edit, const QString& why) {
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), why, edit);
    if (report) report(why);
}

bool InputGuard::accepts(QLineEdit* edit) {
    const auto it = watched_.find(edit);
    if (it == watched_.end() || !it->second.check) return true;
    const QString why = it->second.check(edit->text());
    if (why.isEmpty()) return true;
    refuse(edit, why);
    return false;
}

bool InputGuard::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
    const auto it = watched_.find(o);
    QLineEdit* edit = it == watched_.end() ? nullptr : it->second.edit.data();
    if (!edit || edit->isReadOnly()) return QObject::eventFilter(o, e);
    auto* key = static_cast<QKeyEvent*>(e);
    if (it->second.halfHourKey && key->text() == QLatin1String("\"")) {
        const QKeyEvent half(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0xBD)));
        const std::optional<QString> after = textAfter(edit, &half);
        const QString why = after && it->second.check ? it->second.check(*after) : QString();
        if (why.isEmpty()) edit->insert(QString(QChar(0xBD)));
        else refuse(edit, why);
        return true;
    }
    const std::optional<QString> after = textAfter(edit, key);
    if (!after || !it->second.check) return QObject::eventFilter(o, e);
    const QString why = it->second.check(*after);
    if (why.isEmpty()) return QObject::eventFilter(o, e);
    refuse(edit, why);
    return true;
}

}  // namespace sestavan::ui
