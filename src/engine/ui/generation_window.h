// The window "Generar": the person sets the power and the conditions, starts, stops and skips a run and
// watches it. It drives a GenerationRun: the buttons call the run's handlers, a one-second timer gives it
// its ticks (time limit, automatic resume), and the run's display is copied into the labels whenever it
// changes. The search lets the window's input through the Host, so the buttons answer during a search.
#pragma once

#include <QDialog>
#include <QPointF>
#include <QVector>
#include <atomic>
#include <memory>

#include "engine/generation_run.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace sestavan::ui {

// The options of the generation window: they keep their values from one run to the next while the program
// runs, and nothing saves them.
GenerationOptions& sessionGenerationOptions();

// A small plot of the sessions left unplaced over the run's time, so that a stalled run shows at a glance.
class UnplacedPlot : public QWidget {
public:
    explicit UnplacedPlot(QWidget* parent = nullptr);
    void add(double seconds, int unplaced);
    void setLast(double seconds, int unplaced);
    void clear();
    int points() const { return static_cast<int>(points_.size()); }
    QSize sizeHint() const override { return {220, 70}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVector<QPointF> points_;
};

class TFormGenerar : public QDialog {
public:
    TFormGenerar(Workspace& ws, GenerationOptions& options, RunMode mode, QWidget* parent = nullptr);
    ~TFormGenerar() override;

    GenerationRun& run() { return *run_; }
    // Writes the solution when the person agrees to save it at the end of the run.
    void setSaveSolution(std::function<bool()> save) { run_->saveSolution = std::move(save); }
    // Saves a state when the person asks for one while choosing among the alternatives ("Salvar estado
    // actual"): the program saves it through its document, which announces it; without it nothing is saved.
    void setSaveState(std::function<void()> save) { saveState_ = std::move(save); }

    // The buttons, also for scripted use.
    void BGenerarClick();
    void BPararClick();
    void BSigSesClick();
    void Timer1Timer();

    // Reads the controls into the options (on closing and before every ring).
    void readOptions();
    // "Modificar configuraciones": the weight sets in their own dialog, then the navigator again.
    void editWeightSets();
    // The labels from the run's display.
    void showDisplay();

    // Controls, by their names.
    QPushButton* BGenerar = nullptr;
    QPushButton* BParar = nullptr;
    QPushButton* BSigSes = nullptr;
    QPushButton* BSalir = nullptr;
    QSlider* TrackBarPotencia = nullptr;
    QSpinBox* EdTiempoMaxSesion = nullptr;
    QTreeWidget* TreeCondiciones = nullptr;
    QCheckBox* CBGenAvanzada = nullptr;
    // "No esperar en cada sesión sin colocar": the run goes on at once after a ring it cannot place.
    QCheckBox* CBNoEsperar = nullptr;
    QPushButton* BConfGenAv = nullptr;
    QComboBox* weightSetNavigator = nullptr;
    QPlainTextEdit* weightSetDescription = nullptr;
    QLabel* LabTextoGen = nullptr;
    QLabel *LabPot = nullptr, *LabPond = nullptr, *LabAlter = nullptr, *LabContig = nullptr, *LabPrefer = nullptr,
           *LabProhib = nullptr;
    QLabel *LabMemDisp = nullptr, *LabTotSes = nullptr, *LabActSes = nullptr, *LabSinColSes = nullptr,
           *LabCombEncontradas = nullptr, *LabCombCaption = nullptr;
    QLabel *OvcClockTotal = nullptr, *OvcClockSesion = nullptr;
    QProgressBar* placedBar = nullptr;
    UnplacedPlot* plot = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void reject() override;

private:
    void loadTree();
    void showAdvanced();
    void loadWeightSets();
    void useWeightSet(int row);
    void afterRunStep();
    void showClocks();
    // Resumes at once after every ring given up, while the person chose not to wait.
    void resumeWithoutWaiting();
    // At the end of a run that left sessions unplaced: offers the completion search and runs it here.
    void offerCompletion();
    int realSessions() const;

    Workspace& ws_;
    GenerationOptions& options_;
    RunMode mode_;
    std::unique_ptr<GenerationRun> run_;
    bool inRun_ = false;
    bool closeAfterRun_ = false;
    bool started_ = false;       // "Generar" was pressed: the counters describe this run
    bool completing_ = false;    // the completion search runs in this window
    std::atomic<bool> completionStop_{false};
    double lastPlotAt_ = -1;
    std::function<void()> saveState_;
};

// The list of incidents of a run ("Incidencias en la generación"). "Imprimir" prints it through the given
// function, and is disabled without one.
class TFormIncidencias : public QDialog {
public:
    TFormIncidencias(const std::vector<Incident>& incidents, QWidget* parent = nullptr,
                     std::function<void()> print = {});
    QPushButton* BImprimir = nullptr;
};

// What a run started from a menu needs from the program around it.
struct GenerationHooks {
    std::function<bool()> saveSolution;    // writes the solution under its name
    std::function<void()> saveState;       // saves a state of the data and the solution, and announces it
    std::function<void()> afterRun;        // refresh the windows (and open a solution window)
    // prints the incidents of the run; without it the incidents dialog offers no printing
    std::function<void(QWidget* parent)> printIncidents;
};

// Runs a generation in a mode with the window "Generar", then shows the incidents when there are any.
void startGeneration(Workspace& ws, RunMode mode, QWidget* parent, const GenerationHooks& hooks);

// Completes the current timetable with the completion search, with a progress window that can stop it.
// Returns true when it ran (whatever it placed stays).
bool completeWithProgress(Workspace& ws, QWidget* parent);

}  // namespace sestavan::ui
