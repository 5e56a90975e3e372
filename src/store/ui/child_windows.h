// What the main window needs of its children: the one data window and the solution windows. The data
// and solution windows of their own subsystems derive from these; until the data window exists, a
// summary of the data stands in its place.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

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
    // An editing command of the main window ("Cortar", "Copiar", "Pegar", "Borrar", "InsertaLinea",
    // "SuprimirLinea", "RecuperarLinea", "Filtro", "Buscar", "Preferencias").
    virtual void editCommand(const QString& name) { Q_UNUSED(name); }
    // The main font on every grid, title row and the comment box.
    virtual void applyMainFont(const QFont& font) { Q_UNUSED(font); }
    // Rebuilds or redraws the active page after a change of fonts or names.
    virtual void refreshActivePage() {}
    // Shows the error list (splitter placed above the bottom) or hides it.
    virtual void showErrorList(bool show) { Q_UNUSED(show); }
};

class SolutionWindowBase : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // A command of the main window's solution tool bar ("QuitarSesion", "PonerSesion", "FijarSesion",
    // "FijarTodo", "FijarHorario", "MarcarSesion", "MarcarTodo", "Permutar", "Intercambiar",
    // "EditarSesion", "CopiarHorarios", "ConfigurarCelda", "PonerActual", "MoverActual").
    virtual void command(const QString& name) { Q_UNUSED(name); }
    // Rebuilds or redraws the active page after a change of fonts or names.
    virtual void refreshActivePage() {}
};

}  // namespace sestavan::ui
