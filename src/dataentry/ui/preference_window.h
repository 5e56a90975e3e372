// The window "Preferencias": the availability grid and preference text of the record under the data
// window's cursor, edited by typing marks, by the space bar's round of marks, or by clicking and
// dragging over the cells with a chosen mark.
#pragma once

#include <QWidget>
#include <functional>

#include "dataentry/preference_editor.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace sestavan::ui {

class TFormPref : public QWidget {
    Q_OBJECT
public:
    TFormPref(Workspace& ws, QWidget* parent = nullptr);

    PreferenceEditor& editor() { return editor_; }
    QTableWidget* grid() const { return grid_; }
    QLineEdit* textField() const { return text_; }
    QLabel* counter() const { return counter_; }
    // Shows the record the editor was pointed at (after showEntity, showLine or clear).
    void refresh();
    // The mark clicks and drags paint with; 0 for none (a click only moves the cursor).
    void setBrush(char mark);
    // Types a key into the current cell, as the keyboard does.
    void typeKey(char key);
    // The notation field left: the text is read back, or refused with a beep.
    // Takes the notation typed; refused, it says why with an example and shows the stored one again,
    // or keeps the typed text to be mended when keepRefused.
    bool commitText(bool keepRefused = false);

    // Called when the window is closed by the person (the data window turns its switch off).
    std::function<void()> onClosed;
    // Called when the window moved or changed size, with its frame in global coordinates.
    std::function<void(QRect)> onPlaced;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    int slotAt(int row, int column) const;
    void paintCell(int row, int column);
    void moveNext();

    PreferenceEditor editor_;
    Workspace& ws_;
    QLabel* counter_ = nullptr;
    QLineEdit* text_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* paste_ = nullptr;
    QButtonGroup* brushes_ = nullptr;
    char brush_ = 0;
    bool painting_ = false;
};

}  // namespace sestavan::ui
