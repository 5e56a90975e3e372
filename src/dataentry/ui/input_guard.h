// Watches the line edits the timetabler types into (cell editors and form fields): a key that would
// make the text something the field cannot hold is refused where it is typed, with the reason shown
// beside the field and in the status line, and so is leaving the field with such a text. In fields
// that take half hours the double-quote key writes the half-hour sign.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace sestavan::ui {

class InputGuard : public QObject {
    Q_OBJECT
public:
    // Why a whole text cannot stand in the field; empty when it can.
    using Check = std::function<QString(const QString& text)>;

    explicit InputGuard(QObject* parent = nullptr);
    // Watches the edit; keys may also reach it through a widget that owns it (an editable combo box):
    // that one is watched too.
    void watch(QLineEdit* edit, Check check, bool halfHourKey, QWidget* owner = nullptr);
    // Says why something typed was refused; shown beside the field. Set by the window to reach its
    // status line as well.
    std::function<void(const QString& why)> report;
    // Checks the edit's whole text now (before a post); false after saying why.
    bool accepts(QLineEdit* edit);

    // The text the edit would hold after the key; nothing for a key that types nothing.
    static std::optional<QString> textAfter(const QLineEdit* edit, const QKeyEvent* key);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Watched {
        QPointer<QLineEdit> edit;
        Check check;
        bool halfHourKey = false;
    };
    void refuse(QLineEdit* edit, const QString& why);
    std::map<QObject*, Watched> watched_;
};

}  // namespace sestavan::ui
