/*
 * Runs the generation window and the dialogs around it. TFormGenerar owns a GenerationRun and
 * drives it from its buttons and a one-second timer. Through the run's showProgress hook it
 * rereads the power, the condition tree, the time limit and the weight set before every ring. The
 * flags inRun_, completing_, started_ and closeAfterRun_ decide what a click, tick or close does:
 * a tick resumes an armed run, a close during a search only asks it to stop, and afterRunStep
 * finishes the close. showDisplay copies the run's display and the store's session counts into the
 * labels, bar and plot. startGeneration shows the window and then the incidents;
 * completeWithProgress runs the completion search alone under a progress dialog.
 */
#include "engine/ui/generation_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>

#include "engine/completion_search.h"
#include "engine/ui/weight_sets_dialog.h"
#include "output/report_pages.h"
#include "engine/ui/changes_dialogs.h"
#include "store/text_encoding.h"
#include "tables/dbf_view.h"
#include "tables/working_tables.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {


// The captions of each condition's children, in the order of the option values they stand for.
QStringList childCaptions(ConditionNode node) {
    // loadTree shows only the first conditionChildCount captions, so captions past that count are
    // never shown.
    switch (node) {
        case ConditionNode::Weighting:
        case ConditionNode::Alternation:
        case ConditionNode::Preferences:
            return {u("No aplicar"), u("Aplicar cuando sea posible"), u("Aplicar siempre")};
        case ConditionNode::Contiguity:
            return {u("Permitir huecos"), u("Evitar huecos cuando sea posible"), u("Sin huecos")};
        case ConditionNode::HeavySubjects:
            return {u("Sin preferencia"), u("Al principio del día"), u("Al final del día"), u("Alternadas con las ligeras")};
        case ConditionNode::Prohibitions:
            return {u("No respetar"), u("Respetar")};
        default:
            return {u("No"), u("Sí")};
    }
}

QString clockText(double seconds) {
    // Seconds are truncated: 3725.9 shows "01:02:05".
    const long s = static_cast<long>(seconds);
    return QString::asprintf("%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
}

QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(60);
    return l;
}

}  // namespace

GenerationOptions& sessionGenerationOptions() {
    // One options object for the whole program run, used by every window startGeneration opens and
    // by completeWithProgress, so choices carry over between runs.
    static GenerationOptions options;
    return options;
}

UnplacedPlot::UnplacedPlot(QWidget* parent) : QWidget(parent) {
    setObjectName("GraficoSinColocar");
    setMinimumSize(200, 60);
    setToolTip(u("Sesiones sin colocar a lo largo de la generación"));
}

void UnplacedPlot::add(double seconds, int unplaced) {
    points_.append(QPointF(seconds, unplaced));
    update();
}

void UnplacedPlot::setLast(double seconds, int unplaced) {
    // With no points, a point is appended first so that there is a newest one to replace.
    if (points_.isEmpty()) points_.append(QPointF());
    points_.back() = QPointF(seconds, unplaced);
    update();
}

void UnplacedPlot::clear() {
    points_.clear();
    update();
}

void UnplacedPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().mid().color());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (points_.isEmpty()) return;
    // Both axes scale to their largest value, at least 1, so a single point at zero does not
    // divide by zero. Example: points (0, 40) and (10, 20) put the second at the right edge, half
    // way up.
    double maxX = 1, maxY = 1;
    for (const QPointF& pt : points_) {
        maxX = std::max(maxX, pt.x());
        maxY = std::max(maxY, pt.y());
    }
    // 14 pixels are kept at the top for the "Sin colocar" caption.
    const QRectF area = QRectF(rect()).adjusted(4, 14, -4, -4);
    QPolygonF line;
    for (const QPointF& pt : points_)
        line << QPointF(area.left() + pt.x() / maxX * area.width(), area.bottom() - pt.y() / maxY * area.height());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 40, 40), 1.5));
    p.drawPolyline(line);
    p.setPen(palette().text().color());
    p.drawText(rect().adjusted(4, 1, -4, 0), Qt::AlignLeft | Qt::AlignTop,
               u("Sin colocar: %1").arg(static_cast<int>(points_.back().y())));
}

TFormGenerar::TFormGenerar(Workspace& ws, GenerationOptions& options, RunMode mode, QWidget* parent)
    : QDialog(parent), ws_(ws), options_(options), mode_(mode) {
    setObjectName("TFormGenerar");
    setWindowTitle(u("Generar"));
    setModal(true);
    // The seed comes from the clock, so each window's run differs.
    const uint32_t seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    run_ = std::make_unique<GenerationRun>(ws, options, mode, seed);
    run_->withWindow = true;
    run_->ctx.onDisplay = [this] { showDisplay(); };
    // With "Mostrar Cambios" the run waits while the person chooses among the alternatives found.
    run_->ctx.showAlternatives = [this] {
        // The timer is stopped while the alternatives dialog is modal, so ticks do not drive the
        // run meanwhile. The dialog's answer is handed back to the run.
        Timer1->stop();
        const int a = showAlternatives(ws_, this, saveState_);
        Timer1->start();
        showDisplay();
        return a;
    };

    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    root->addLayout(left, 1);
    root->addLayout(right, 1);

    // Power and time limit.
    auto* power = new QGroupBox(u("Potencia"), this);
    auto* pl = new QVBoxLayout(power);
    TrackBarPotencia = new QSlider(Qt::Horizontal, power);
    TrackBarPotencia->setObjectName("TrackBarPotencia");
    // Six power levels, matching the six tick labels below the slider.
    TrackBarPotencia->setRange(1, 6);
    TrackBarPotencia->setPageStep(1);
    TrackBarPotencia->setTickPosition(QSlider::TicksBelow);
    TrackBarPotencia->setTickInterval(1);
    pl->addWidget(TrackBarPotencia);
    auto* marks = new QHBoxLayout;
    for (int i = 1; i <= 6; ++i) {
        auto* m = new QLabel(QString::number(i), power);
        m->setAlignment(i == 1 ? Qt::AlignLeft : i == 6 ? Qt::AlignRight : Qt::AlignCenter);
        marks->addWidget(m, 1);
    }
    pl->addLayout(marks);
    left->addWidget(power);

    auto* limit = new QHBoxLayout;
    auto* limitLabel = new QLabel(u("Tiempo máximo por sesión (en minutos):"), this);
    EdTiempoMaxSesion = new QSpinBox(this);
    EdTiempoMaxSesion->setObjectName("EdTiempoMaxSesion");
    // Two digits of minutes: longer limits are refused by the edit itself.
    EdTiempoMaxSesion->setRange(0, 59);
    limitLabel->setBuddy(EdTiempoMaxSesion);
    limit->addWidget(limitLabel);
    limit->addWidget(EdTiempoMaxSesion);
    left->addLayout(limit);
    left->addWidget(new QLabel(u("( 0 - Sin límite de tiempo)"), this));

    // The conditions.
    TreeCondiciones = new QTreeWidget(this);
    TreeCondiciones->setObjectName("TreeCondiciones");
    TreeCondiciones->setHeaderHidden(true);
    TreeCondiciones->setMinimumHeight(180);
    left->addWidget(TreeCondiciones, 1);

    CBGenAvanzada = new QCheckBox(u("Generación avanzada"), this);
    CBGenAvanzada->setObjectName("CBGenAvanzada");
    left->addWidget(CBGenAvanzada);
    CBNoEsperar = new QCheckBox(u("No esperar en cada sesión sin colocar"), this);
    CBNoEsperar->setObjectName("CBNoEsperar");
    CBNoEsperar->setToolTip(u("La generación sigue en seguida tras una sesión que no puede colocar; "
                              "las sesiones sin colocar se listan en las incidencias"));
    left->addWidget(CBNoEsperar);
    weightSetNavigator = new QComboBox(this);
    weightSetNavigator->setObjectName("NavegadorConfGen");
    weightSetDescription = new QPlainTextEdit(this);
    weightSetDescription->setObjectName("DescripConfGen");
    weightSetDescription->setReadOnly(true);
    weightSetDescription->setMaximumHeight(50);
    BConfGenAv = new QPushButton(u("Modificar &configuraciones"), this);
    BConfGenAv->setObjectName("BConfGenAv");
    left->addWidget(weightSetNavigator);
    left->addWidget(weightSetDescription);
    left->addWidget(BConfGenAv);

    // The banner, the condition letters, the counters and the clocks.
    LabTextoGen = new QLabel(this);
    LabTextoGen->setObjectName("LabTextoGen");
    LabTextoGen->setAlignment(Qt::AlignCenter);
    LabTextoGen->setWordWrap(true);
    LabTextoGen->setMinimumHeight(80);
    LabTextoGen->setFrameShape(QFrame::Panel);
    LabTextoGen->setFrameShadow(QFrame::Sunken);
    QFont bannerFont("Monospace");
    bannerFont.setStyleHint(QFont::TypeWriter);
    bannerFont.setBold(true);
    LabTextoGen->setFont(bannerFont);
    right->addWidget(LabTextoGen);

    auto* letters = new QGridLayout;
    const char* letterCaptions[] = {"Potencia:", "Ponderación:", "Alternancia:", "Contigüidad:", "Preferencias:",
                                    "Prohibiciones:"};
    QLabel** letterLabels[] = {&LabPot, &LabPond, &LabAlter, &LabContig, &LabPrefer, &LabProhib};
    const char* letterNames[] = {"LabPot", "LabPond", "LabAlter", "LabContig", "LabPrefer", "LabProhib"};
    for (int i = 0; i < 6; ++i) {
        // Two columns of three: i = 4 goes to row 1, caption in grid column 2 and value in column
        // 3.
        letters->addWidget(new QLabel(u(letterCaptions[i]), this), i % 3, (i / 3) * 2);
        *letterLabels[i] = valueLabel(this, letterNames[i]);
        letters->addWidget(*letterLabels[i], i % 3, (i / 3) * 2 + 1);
    }
    right->addLayout(letters);

    auto* counters = new QGridLayout;
    const char* counterCaptions[] = {"Memoria ocupada:", "Total:", "Actual:", "Sin colocar:"};
    QLabel** counterLabels[] = {&LabMemDisp, &LabTotSes, &LabActSes, &LabSinColSes};
    const char* counterNames[] = {"LabMemDisp", "LabTotSes", "LabActSes", "LabSinColSes"};
    for (int i = 0; i < 4; ++i) {
        counters->addWidget(new QLabel(u(counterCaptions[i]), this), i, 0);
        *counterLabels[i] = valueLabel(this, counterNames[i]);
        counters->addWidget(*counterLabels[i], i, 1);
    }
    LabCombCaption = new QLabel(u("Combinaciones encontradas:"), this);
    LabCombEncontradas = valueLabel(this, "LabCombEncontradas");
    counters->addWidget(LabCombCaption, 4, 0);
    counters->addWidget(LabCombEncontradas, 4, 1);
    counters->addWidget(new QLabel(u("Tiempo total"), this), 0, 2);
    OvcClockTotal = valueLabel(this, "OvcClockTotal");
    counters->addWidget(OvcClockTotal, 1, 2);
    counters->addWidget(new QLabel(u("Tiempo sesión actual"), this), 2, 2);
    OvcClockSesion = valueLabel(this, "OvcClockSesion");
    counters->addWidget(OvcClockSesion, 3, 2);
    right->addLayout(counters);

    placedBar = new QProgressBar(this);
    placedBar->setObjectName("BarraColocadas");
    placedBar->setFormat(QString());
    right->addWidget(placedBar);
    plot = new UnplacedPlot(this);
    right->addWidget(plot, 1);

    auto* buttons = new QHBoxLayout;
    BGenerar = new QPushButton(u("&Generar"), this);
    BGenerar->setObjectName("BGenerar");
    BParar = new QPushButton(u("&Parar"), this);
    BParar->setObjectName("BParar");
    BSigSes = new QPushButton(u("S&altar Sesión"), this);
    BSigSes->setObjectName("BSigSes");
    BSalir = new QPushButton(u("&Salir"), this);
    BSalir->setObjectName("BSalir");
    for (QPushButton* b : {BGenerar, BParar, BSigSes, BSalir}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    BGenerar->setDefault(true);
    right->addLayout(buttons);

    connect(BGenerar, &QPushButton::clicked, this, [this] { BGenerarClick(); });
    connect(BParar, &QPushButton::clicked, this, [this] { BPararClick(); });
    connect(BSigSes, &QPushButton::clicked, this, [this] { BSigSesClick(); });
    connect(BSalir, &QPushButton::clicked, this, [this] { reject(); });
    connect(CBGenAvanzada, &QCheckBox::toggled, this, [this](bool on) {
        options_.advancedGeneration = on ? 1 : 0;
        showAdvanced();
    });
    connect(BConfGenAv, &QPushButton::clicked, this, [this] { editWeightSets(); });
    connect(weightSetNavigator, &QComboBox::currentIndexChanged, this, [this](int row) { useWeightSet(row); });
    connect(TreeCondiciones, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // Checking a child makes it the only chosen child of its node; a checked child cannot be unchecked.
        QTreeWidgetItem* node = item->parent();
        // Top-level condition items have no parent and are ignored.
        if (!node) return;
        // Blocks the handler's own setCheckState calls from firing itemChanged again.
        const QSignalBlocker block(TreeCondiciones);
        if (item->checkState(0) != Qt::Checked) {
            bool any = false;
            for (int i = 0; i < node->childCount(); ++i) any = any || node->child(i)->checkState(0) == Qt::Checked;
            if (!any) item->setCheckState(0, Qt::Checked);
            return;
        }
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i) != item) node->child(i)->setCheckState(0, Qt::Unchecked);
    });

    // Window creation: every label empty, the controls from the options, the running buttons hidden.
    TrackBarPotencia->setValue(options_.power);
    // The stored limit is clamped to the spin box's range.
    EdTiempoMaxSesion->setValue(std::clamp(options_.maxMinutesPerSession, 0, 59));
    CBGenAvanzada->setChecked(options_.advancedGeneration != 0);
    loadTree();
    loadWeightSets();
    showAdvanced();
    run_->open();
    // Before a run nothing is counted: the bar stays empty and silent.
    placedBar->setRange(0, 1);
    placedBar->setValue(0);
    placedBar->setTextVisible(false);
    // Set before the toggled connection is made, so the initial state does not trigger
    // resumeWithoutWaiting.
    CBNoEsperar->setChecked(!run_->waitAtStops);
    connect(CBNoEsperar, &QCheckBox::toggled, this, [this](bool on) {
        run_->waitAtStops = !on;
        // Turning waiting off also resumes, at once, a run now stopped waiting.
        if (on) resumeWithoutWaiting();
    });
    // The completion offer comes before the run asks about saving.
    run_->beforeSaveQuestion = [this] { offerCompletion(); };
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    // The search reads the options before every ring: the person may change them while it runs.
    run_->ctx.showProgress = [this](int s) {
        readOptions();
        run_->showProgress(s);
    };
    showDisplay();
    resize(900, 560);
}

TFormGenerar::~TFormGenerar() = default;

int TFormGenerar::realSessions() const {
    const TimetableStore& st = ws_.store;
    int n = 0;
    // Counts the sessions with a line, up to lastSessionIndex.
    for (int i = 0; i <= st.lastSessionIndex && i < static_cast<int>(st.sessions.size()); ++i)
        if (st.sessions[static_cast<size_t>(i)].line >= 0) ++n;
    return n;
}

void TFormGenerar::loadTree() {
    // The tree is built here rather than read from a tree file: the parents carry the conditions' own
    // captions and the children are in the order of the option values.
    const QSignalBlocker block(TreeCondiciones);
    TreeCondiciones->clear();
    const bool halfHours = ws_.store.params.halfHours != 0;
    for (int n = 0; n < kConditionNodeCount; ++n) {
        const auto node = static_cast<ConditionNode>(n);
        // Mid-hour starts mean nothing without half hours; the node then stays on its first child.
        if (node == ConditionNode::MidHourStarts && !halfHours) applyConditionChoice(options_, node, 0, mode_, false);
        auto* parent = new QTreeWidgetItem(TreeCondiciones, {qs(conditionCaption(node))});
        parent->setData(0, Qt::UserRole, n);
        const QStringList children = childCaptions(node);
        const int chosen = currentConditionChoice(options_, node);
        for (int c = 0; c < conditionChildCount(node) && c < children.size(); ++c) {
            auto* child = new QTreeWidgetItem(parent, {children[c]});
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable |
                            (node == ConditionNode::MidHourStarts && !halfHours ? Qt::NoItemFlags : Qt::ItemIsSelectable));
            // This replaces the flags just set: without half hours the node's children are only
            // user-checkable, not enabled, so they cannot be changed.
            if (node == ConditionNode::MidHourStarts && !halfHours) child->setFlags(Qt::ItemIsUserCheckable);
            child->setCheckState(0, c == chosen ? Qt::Checked : Qt::Unchecked);
        }
    }
    TreeCondiciones->expandAll();
}

void TFormGenerar::readOptions() {
    options_.power = TrackBarPotencia->value();
    const bool halfHours = ws_.store.params.halfHours != 0;
    for (int n = 0; n < TreeCondiciones->topLevelItemCount(); ++n) {
        QTreeWidgetItem* node = TreeCondiciones->topLevelItem(n);
        for (int c = 0; c < node->childCount(); ++c)
            if (node->child(c)->checkState(0) == Qt::Checked)
                applyConditionChoice(options_, static_cast<ConditionNode>(node->data(0, Qt::UserRole).toInt()), c, mode_,
                                     halfHours);
    }
    options_.maxMinutesPerSession = EdTiempoMaxSesion->value();
    // Choosing among the alternatives needs the advanced generation that finds them.
    if (options_.chooseAlternatives) CBGenAvanzada->setChecked(true);
    options_.advancedGeneration = CBGenAvanzada->isChecked() ? 1 : 0;
    // The current weight set is reapplied on every read, so edits to its row reach the options
    // before the next ring.
    if (weightSetNavigator->count() > 0) useWeightSet(weightSetNavigator->currentIndex());
}

void TFormGenerar::loadWeightSets() {
    // Blocks currentIndexChanged while filling; the set is applied once, at the end.
    const QSignalBlocker block(weightSetNavigator);
    weightSetNavigator->clear();
    if (!ws_.tables) return;
    DbfView& view = ws_.tables->weightSetView();
    const int current = view.position();
    for (int r = 0; r < view.rowCount(); ++r) {
        // Walking the rows moves the view, so its position is saved first and restored after.
        view.moveTo(r);
        const WeightSet set = weightSetAt(view);
        // The caption is the first line of the description, or "Configuración n" with n counted
        // from 1.
        QString caption = qs(set.description).section('\n', 0, 0).trimmed();
        if (caption.isEmpty()) caption = u("Configuración %1").arg(r + 1);
        weightSetNavigator->addItem(caption);
    }
    if (current >= 0) view.moveTo(current);
    // A view with no position selects the first set.
    weightSetNavigator->setCurrentIndex(std::max(0, current));
    useWeightSet(weightSetNavigator->currentIndex());
}

void TFormGenerar::editWeightSets() {
    if (!ws_.tables) return;
    {
        // The dialog is scoped so that it is gone before the navigator is refilled from the same
        // view.
        TFormConfGenAv2 dialog(ws_.tables->weightSetView(), this);
        dialog.exec();
    }
    // The sets may have been renamed, added or deleted: the navigator shows them again on the row the
    // dialog was left on.
    loadWeightSets();
}

void TFormGenerar::useWeightSet(int row) {
    if (!ws_.tables || row < 0) return;
    DbfView& view = ws_.tables->weightSetView();
    // A row the view cannot move to leaves the options unchanged.
    if (!view.moveTo(row)) return;
    const WeightSet set = weightSetAt(view);
    options_.useWeights(set);
    weightSetDescription->setPlainText(qs(set.description));
}

void TFormGenerar::showAdvanced() {
    const bool on = CBGenAvanzada->isChecked();
    for (QWidget* wdg : {static_cast<QWidget*>(BConfGenAv), static_cast<QWidget*>(weightSetNavigator),
                         static_cast<QWidget*>(weightSetDescription), static_cast<QWidget*>(LabCombCaption),
                         static_cast<QWidget*>(LabCombEncontradas)})
        wdg->setVisible(on);
}

void TFormGenerar::showClocks() {
    OvcClockTotal->setText(clockText(run_->ctx.totalSeconds()));
    OvcClockSesion->setText(clockText(run_->ctx.sessionSeconds()));
}

void TFormGenerar::showDisplay() {
    const GenerationDisplay& d = run_->ctx.display;
    LabTextoGen->setText(qs(d.banner));
    LabPot->setText(qs(d.power));
    LabPond->setText(qs(d.weighting));
    LabAlter->setText(qs(d.alternation));
    LabContig->setText(qs(d.contiguity));
    LabPrefer->setText(qs(d.preferences));
    LabProhib->setText(qs(d.prohibitions));
    LabMemDisp->setText(QString::number(d.memory * (d.memory == 1048576 ? 1 : 100)));
    LabCombEncontradas->setText(QString::number(d.combinations));
    // While completing, only "Parar" shows.
    BGenerar->setVisible(d.generarVisible && !completing_);
    BParar->setVisible(d.pararVisible || completing_);
    BSigSes->setVisible(d.sigSesVisible && !completing_);
    BSalir->setVisible(d.salirVisible && !completing_);
    // One count of the real sessions and of those unplaced, from the store, for the labels, the bar and
    // the plot alike; nothing is counted before the run starts.
    if (!started_) {
        LabTotSes->clear();
        LabActSes->clear();
        LabSinColSes->clear();
        showClocks();
        return;
    }
    const int total = realSessions();
    const int unplaced = unplacedSessions(ws_.store);
    LabTotSes->setText(QString::number(total));
    // The current session is shown only when the display has a total and no completion is running.
    LabActSes->setText(d.total && !completing_ ? QString::number(d.current) : QString());
    LabSinColSes->setText(QString::number(unplaced));
    placedBar->setTextVisible(true);
    placedBar->setFormat(u("Colocadas %v de %m"));
    // The maximum is at least 1: a QProgressBar whose range is 0 to 0 shows a busy indicator
    // instead of a count.
    placedBar->setMaximum(std::max(1, total));
    placedBar->setValue(total - unplaced);
    const double now = run_->ctx.totalSeconds();
    // A point every quarter of a second; in between the newest point follows the count.
    if (inRun_ && (lastPlotAt_ < 0 || now - lastPlotAt_ >= 0.25 || plot->points() == 0)) {
        lastPlotAt_ = now;
        plot->add(now, unplaced);
    } else if (inRun_) {
        plot->setLast(now, unplaced);
    }
    showClocks();
}

void TFormGenerar::afterRunStep() {
    // Goes on through rings the run gave up without waiting, before the final point is plotted.
    resumeWithoutWaiting();
    plot->add(run_->ctx.totalSeconds(), unplacedSessions(ws_.store));
    showDisplay();
    // The run ended, or its preparation refused and closed it.
    if (!run_->isOpen() || closeAfterRun_) {
        // Options are read one last time so the shared options keep what the window shows.
        readOptions();
        Timer1->stop();
        run_->close();
        if (run_->ended()) accept();
        else QDialog::reject();
    }
}

void TFormGenerar::resumeWithoutWaiting() {
    // Returns when called from inside a run step, so timerTick is never nested.
    if (inRun_) return;
    // The banner of each ring given up is shown and painted before the run goes on.
    while (!run_->waitAtStops && run_->resumeArmed() && !run_->ctx.stopRequested && !closeAfterRun_) {
        showDisplay();
        QCoreApplication::processEvents();
        // Processing events may press "Parar", close the window or recheck the box, so the
        // conditions are tested again before stepping.
        if (run_->waitAtStops || !run_->resumeArmed() || run_->ctx.stopRequested || closeAfterRun_) break;
        inRun_ = true;
        run_->timerTick();
        inRun_ = false;
    }
}

void TFormGenerar::offerCompletion() {
    const int left = unplacedSessions(ws_.store);
    // Nothing is offered when all sessions are placed, a close is pending, or a stop was asked
    // for.
    if (left == 0 || closeAfterRun_ || run_->ctx.stopRequested) return;
    const std::string question = w("Quedan ") + std::to_string(left) +
                                 w(" sesiones sin colocar.\n¿Completar el horario con la búsqueda intensiva?");
    if (ws_.host->message(question, kTitleConfirm, MessageIcon::Question, buttons::YesNo) != answer::Yes) return;
    // completing_ changes which buttons showDisplay shows and what "Parar", the timer and closing
    // do. completionStop_ is the flag the search reads through control.stop.
    completing_ = true;
    completionStop_ = false;
    run_->ctx.display.banner = "*\n* * *   C O M P L E T A N D O   * * *\n*";
    showDisplay();
    CompletionControl control;
    control.stop = &completionStop_;
    // The labels, bar and plot go on from the same count while the search works; the timer repaints them.
    control.onProgress = [this](int) { showDisplay(); };
    const uint32_t seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const CompletionFigures f = completeTimetable(ws_, options_, seed, control);
    completing_ = false;
    run_->ctx.display.banner = f.complete ? std::string(" \n* * *   F I N   * * * \n") + w("Horario completo")
                                          : std::string(" \n* * *   F I N   * * * \n") + w("Quedan ") +
                                                std::to_string(f.unplacedAfter) + w(" sesiones sin colocar");
    plot->add(run_->ctx.totalSeconds(), unplacedSessions(ws_.store));
    showDisplay();
}

void TFormGenerar::BGenerarClick() {
    // generar may process events, and this guard keeps a second click from starting another run
    // inside it.
    if (inRun_) return;
    inRun_ = true;
    // From now on showDisplay counts sessions and fills the bar.
    started_ = true;
    readOptions();
    run_->generar();
    inRun_ = false;
    afterRunStep();
}

void TFormGenerar::BPararClick() {
    if (completing_) {
        // The completion keeps what it has placed so far.
        completionStop_ = true;
        return;
    }
    run_->parar();
    showDisplay();
}

void TFormGenerar::BSigSesClick() {
    // Asks the run to give up the current session.
    run_->saltarSesion();
    showDisplay();
}

void TFormGenerar::Timer1Timer() {
    showClocks();
    if (completing_) {
        showDisplay();
        return;
    }
    // A resume runs the loop from inside this tick; the next tick waits for it.
    if (inRun_) {
        // During a run step the tick only enforces the per-session time limit, skipping the
        // session when it is up.
        if (run_->ctx.runState == run::Running && run_->ctx.sessionTimeUp()) BSigSesClick();
        return;
    }
    // A run with nothing armed to resume is left alone.
    if (!run_->resumeArmed()) return;
    inRun_ = true;
    run_->timerTick();
    inRun_ = false;
    resumeWithoutWaiting();
    // Once nothing more is armed, the step's outcome is shown and a finished run closes the
    // window.
    if (!run_->resumeArmed()) afterRunStep();
}

// Used by "Salir" and by closing the window.
void TFormGenerar::reject() {
    // Closing while a search runs stops it first; the window closes once the search has unwound.
    if (completing_) {
        closeAfterRun_ = true;
        completionStop_ = true;
        return;
    }
    if (inRun_) {
        closeAfterRun_ = true;
        BPararClick();
        return;
    }
    // Saves the window's options into the shared ones before closing the run.
    readOptions();
    Timer1->stop();
    run_->close();
    QDialog::reject();
}

TFormIncidencias::TFormIncidencias(const std::vector<Incident>& incidents, QWidget* parent, std::function<void()> print)
    : QDialog(parent) {
    setObjectName("TFormIncidencias");
    setWindowTitle(u("Incidencias en la generación"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(u("Durante la generación se han producido algunas incidencias"), this));
    // One row per incident text.
    auto* grid = new QTableWidget(static_cast<int>(incidents.size()), 1, this);
    grid->setObjectName("GridIncidencias");
    grid->setHorizontalHeaderLabels({u("Advertencias")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (size_t i = 0; i < incidents.size(); ++i)
        grid->setItem(static_cast<int>(i), 0, new QTableWidgetItem(qs(incidents[i].text)));
    l->addWidget(grid);
    auto* box = new QDialogButtonBox(this);
    BImprimir = box->addButton(u("&Imprimir"), QDialogButtonBox::ActionRole);
    BImprimir->setObjectName("BImprimir");
    // "Imprimir" is disabled when no print function is given.
    BImprimir->setEnabled(bool(print));
    if (print) connect(BImprimir, &QPushButton::clicked, this, [print] { print(); });
    QPushButton* close = box->addButton(u("&Cerrar"), QDialogButtonBox::RejectRole);
    close->setObjectName("BCerrar");
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(box);
    resize(640, 360);
}

void startGeneration(Workspace& ws, RunMode mode, QWidget* parent, const GenerationHooks& hooks) {
    std::vector<Incident> incidents;
    {
        // The form is scoped so the window is destroyed before afterRun runs; the incidents are
        // copied out first.
        TFormGenerar form(ws, sessionGenerationOptions(), mode, parent);
        form.setSaveSolution(hooks.saveSolution);
        form.setSaveState(hooks.saveState);
        form.exec();
        incidents = form.run().ctx.incidents;
    }
    if (hooks.afterRun) hooks.afterRun();
    if (!incidents.empty()) {
        TFormIncidencias dialog(incidents, parent,
                                hooks.printIncidents ? std::function<void()>([&] { hooks.printIncidents(&dialog); })
                                                     : std::function<void()>());
        dialog.exec();
    }
}

bool completeWithProgress(Workspace& ws, QWidget* parent) {
    // No search without a loaded solution with sessions.
    if (!ws.store.params.solutionLoaded || ws.store.lastSessionIndex < 0) {
        ws.host->message(w("No hay solución en memoria."), kTitleAttention, MessageIcon::Warning, buttons::Ok);
        return false;
    }
    const int before = unplacedSessions(ws.store);
    // The range runs up to the unplaced count at the start, at least 1.
    QProgressDialog progress(u("Completando el horario..."), u("&Parar"), 0, std::max(1, before), parent);
    progress.setWindowTitle(u("Completar horario"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    std::atomic<bool> stop{false};
    // The search runs until every session is placed or the person stops it: "Parar" is heard while the
    // search pumps input, also when it goes a long while without placing more.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&stop] { stop = true; });
    CompletionControl control;
    control.stop = &stop;
    control.onProgress = [&](int waiting) {
        // The value counts sessions placed so far: 20 waiting at the start and 5 now gives 15.
        progress.setValue(std::max(0, before - waiting));
        progress.setLabelText(u("Completando el horario: %1 por colocar").arg(waiting));
        if (progress.wasCanceled()) stop = true;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CompletionFigures f = completeTimetable(ws, sessionGenerationOptions(), 
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()), control);
    QApplication::restoreOverrideCursor();
    progress.reset();
    // The solution is marked changed whatever the search achieved.
    ws.store.params.solutionDirty = 1;
    const std::string text = f.complete ? std::string(w("Horario completo: todas las sesiones colocadas."))
                                        : w("Quedan ") + std::to_string(f.unplacedAfter) + w(" sesiones sin colocar.");
    ws.host->message(text, kTitleAttention, MessageIcon::Information, buttons::Ok);
    // true whenever the search ran, complete or not.
    return true;
}

}  // namespace sestavan::ui
