// The two dialogs "Cambios" over the change log: the table of the alternatives advanced generation found
// (navigation among them, their six figures, the moves of each), and the graphical view of one change
// record (the timetables it touches, each cell coloured by whether a session arrives there, leaves from
// there, or both).
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "store/workspace.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace sestavan::ui {

// How a cell of the graphical view is marked.
enum ChangeMark : int { kMarkNone = 0, kMarkDestination = 1, kMarkOrigin = 2, kMarkBoth = 3 };

// The teachers, groups and rooms a change record touches, and the mark of every cell of their weeks.
struct ChangeCells {
    static constexpr int kKinds = 3;  // teachers, groups, rooms, by kindIndex
    static constexpr int kMaxPerKind = 100;
    std::vector<int> entities[kKinds];
    std::vector<std::vector<int>> marks[kKinds];  // per entity, one mark per slot of the week

    // Collects them from the record's entries up to the first empty one (free texts skipped).
    static ChangeCells collect(const TimetableStore& store, const ChangeRecord& record);
    int mark(EntityKind kind, int entity, int slot) const;
};

// The graphical view "Cambios". Answers 1 "&Poner", 2 "&No poner" (also on closing), 3 "&Alto", 6 "Poner
// desplazadas (&Generar)"; the buttons whose answers the caller cannot take are disabled.
class TFormVerCambios : public QDialog {
public:
    TFormVerCambios(const Workspace& ws, const ChangeRecord& record, bool canPlace, bool canPlaceDisplaced,
                    QWidget* parent = nullptr);
    int answer() const { return answer_; }
    const ChangeCells& cells() const { return cells_; }

    QTabWidget* tabs = nullptr;
    QPushButton *BPoner = nullptr, *BNoPoner = nullptr, *BAlto = nullptr, *BPonerDesplazadas = nullptr;

private:
    ChangeCells cells_;
    int answer_ = 2;
};

// The table dialog "Cambios" over the alternatives 0 .. alternativeCount - 1 of the change log. Its answer
// is the number of the alternative to apply, -1 none, -2 stop the run.
class TFormCambios : public QDialog {
public:
    explicit TFormCambios(Workspace& ws, QWidget* parent = nullptr);
    int answer() const { return answer_; }

    // Shows alternative n (clamped to the ones there are).
    void showAlternative(int n);

    // The graphical view of the current alternative; replaced by tests. Answers as TFormVerCambios.
    std::function<int()> openView;
    // "Salvar estado actual": writes a state; the dialog stays.
    std::function<void()> saveState;

    QLabel *LabCombinaciones = nullptr, *LabActual = nullptr;
    QLabel *LabValoracion = nullptr, *LabHuecos = nullptr, *LabHuecosMedia = nullptr, *LabX = nullptr, *LabP = nullptr,
           *LabAlternas = nullptr, *LabPonderacion = nullptr;
    QTableWidget* table = nullptr;
    QPushButton *BAnterior = nullptr, *BSiguiente = nullptr, *BPrimera = nullptr, *BUltima = nullptr,
                *BVerCambios = nullptr, *BPoner = nullptr, *BNoPoner = nullptr, *BParar = nullptr,
                *BSalvarEstado = nullptr;

private:
    void finish(int answer);
    void viewChanges();

    Workspace& ws_;
    int answer_ = -1;
};

// Shows the alternatives for choosing (the generation engine's question while a run waits for it).
int showAlternatives(Workspace& ws, QWidget* parent, std::function<void()> saveState = {});
// Shows the graphical view of the current manual operation (record 200) or of the current alternative.
enum class ChangeSource { Operation = 1, Alternative = 2 };
int showChanges(Workspace& ws, ChangeSource source, QWidget* parent, bool canPlace = true,
                bool canPlaceDisplaced = true);

}  // namespace sestavan::ui
