// What the main window needs of its children: the one data window and the solution windows. The data
// and solution windows of their own subsystems derive from these; until the data window exists, a
// summary of the data stands in its place.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include "store/ui/commands.h"

namespace sestavan::ui {

class DataWindowBase : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Writes the table of the active page back into the store.
    virtual void commit() {}
    // Puts the value still being typed in a cell or a form field into its table; false when the table
    // refuses it (the refusal has been shown and the editor stays open).
    virtual bool commitEditors() { return true; }
    // An editing command of the main window (the commands the table gives to the data window).
    virtual void editCommand(CommandId id) { Q_UNUSED(id); }
    // Whether a command applies to what the window shows now; asked while the window is the active child.
    virtual CommandState commandState(CommandId id) const {
        Q_UNUSED(id);
        return CommandState::Enabled;
    }
    // The main font on every grid, title row and the comment box.
    virtual void applyMainFont(const QFont& font) { Q_UNUSED(font); }
    // Rebuilds or redraws the active page after a change of fonts or names.
    virtual void refreshActivePage() {}
    // Shows the error list (splitter placed above the bottom) or hides it.
    virtual void showErrorList(bool show) { Q_UNUSED(show); }

signals:
    // What commandState() answers may have changed.
    void commandsChanged();
};

class SolutionWindowBase : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // A command of the main window that the table gives to the solution window.
    virtual void command(CommandId id) { Q_UNUSED(id); }
    // Whether a command applies to the page shown; asked while the window is the active child.
    virtual CommandState commandState(CommandId id) const {
        Q_UNUSED(id);
        return CommandState::Enabled;
    }
    // Rebuilds or redraws the active page after a change of fonts or names.
    virtual void refreshActivePage() {}

signals:
    // What commandState() answers may have changed.
    void commandsChanged();
};

}  // namespace sestavan::ui
