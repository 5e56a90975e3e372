// The session editor "Editar": on its tab "Sesión" one session with its subject line (and the other lines
// of its connection), moving to other sessions, searching one, reassigning an unplaced session's teacher,
// group or room, splitting its block and how the block is distributed; on its tab "Texto libre" the free
// text of the cell. Also the two small dialogs that go with it: the room choice "Seleccionar aula" and
// the search "Buscar sesion".
#pragma once

#include <QDialog>
#include <string>

#include "solution/placement_check.h"
#include "solution/session_edit.h"
#include "solution/solution_editor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace sestavan::ui {

class TFormEditar : public QDialog {
    Q_OBJECT
public:
    // session or text: what the cell (or list row) holds, -1 when nothing; kind and row: the window's
    // entity table and current row; day and halfHour: the cell. Without a session or text the edited
    // session is shown.
    TFormEditar(SolutionEditor& editor, int session, int text, EntityKind kind, int row, int day, int halfHour,
                QWidget* parent = nullptr);

    // Modal; the caller refreshes its windows afterwards.
    static void openEditor(SolutionEditor& editor, int session, int text, EntityKind kind, int row, int day,
                           int halfHour, QWidget* parent);

    int currentSession() const { return current_; }
    // The search dialog "Buscar sesion" the button opens; replaced by tests (answers true on OK).
    std::function<bool(SessionEditFields&)> searchDialog;

    // --- Controls, by the names of the form ---
    QTabWidget* PageControl = nullptr;
    QLabel *LAsig = nullptr, *LProf = nullptr, *LGrupo = nullptr, *LAula = nullptr, *LSesion = nullptr, *LTipo = nullptr;
    QLabel *LComodin = nullptr, *LPatronAula = nullptr, *LDuracion = nullptr, *LLugar = nullptr;
    QComboBox *RProf = nullptr, *RGrupo = nullptr, *RAula = nullptr;
    QTableWidget* GridAsig = nullptr;
    QTableWidget* GridDistribucion = nullptr;
    QPushButton *BOtra = nullptr, *BLimpiar = nullptr, *BBuscar = nullptr, *BCerrar = nullptr, *BDisgregar = nullptr,
                *BAyuda = nullptr;
    // "Texto libre".
    QComboBox* Textos[5] = {};
    QComboBox *TProf = nullptr, *TGrupo = nullptr, *TAula = nullptr;
    QPushButton *BOk = nullptr, *BCancelar = nullptr;

    // The buttons' actions, as the buttons call them.
    void otherSession();
    void clearSession();
    void searchSession();
    void closeEditor();
    void splitSession();
    void chooseLine(int row);
    void writeText();

protected:
    void reject() override;

private:
    void opening();
    void showSession();
    void showText();
    bool applyStep();
    void fillLineGrid();
    void fillDistribution();

    SolutionEditor& editor_;
    Workspace& ws_;
    int current_ = -1;
    int text_ = -1;
    EntityKind kind_;
    int row_, day_, halfHour_;
    SessionEditFields shownFields_;
    bool changed_ = false;
    bool lock_ = false;
    bool textShown_ = false;
    std::vector<int> gridLines_;
};

// "Seleccionar aula": the current room's text, the free rooms and the room typed; without a free room
// only the texts and "Cancelar". Answers true on "OK" with the code in code.
bool chooseRoom(const RoomQuestion& question, std::string& code, QWidget* parent);

// "Buscar sesion": subject, teacher, group, room, length and hour type into fields; true on OK.
bool searchSessionDialog(Workspace& ws, SessionEditFields& fields, QWidget* parent);

}  // namespace sestavan::ui
