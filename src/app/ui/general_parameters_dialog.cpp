#include "app/ui/general_parameters_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/general_parameters.h"

namespace sestavan::ui {

namespace {
QSpinBox* spin(QWidget* parent, const char* name, int lo, int hi, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    s->setValue(std::clamp(value, lo, hi));
    s->setMinimumWidth(56);
    return s;
}
}  // namespace

TFormParametros::TFormParametros(Workspace& ws, std::function<void()> closeChildWindows, QWidget* parent)
    : QDialog(parent), ws_(ws), closeChildWindows_(std::move(closeChildWindows)) {
    setObjectName("FormParametros");
    setWindowTitle(QString::fromUtf8("Parámetros generales"));
    const GeneralParameters v = currentGeneralParameters(ws.params());

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    auto row = [&](int r, const char* caption, QSpinBox* box) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setBuddy(box);
        grid->addWidget(l, r, 0);
        grid->addWidget(box, r, 1, Qt::AlignLeft);
    };
    EdDias = spin(this, "EdDias", 1, 7, v.days);
    EdHoras = spin(this, "EdHoras", 1, 20, v.hoursPerDay);
    row(0, "Número de &dias (1..7):", EdDias);
    row(1, "Número de &horas (1..20):", EdHoras);

    auto* cuts = new QHBoxLayout;
    for (int k = 0; k < 6; ++k) {
        const std::string name = "EdCorte" + std::to_string(k + 1);
        EdCorte[k] = spin(this, name.c_str(), 0, 20, v.cuts[k]);
        EdCorte[k]->setMinimumWidth(50);
        cuts->addWidget(EdCorte[k]);
    }
    auto* cutsLabel = new QLabel(QString::fromUtf8("Co&rtes (0..20):"), this);
    cutsLabel->setBuddy(EdCorte[0]);
    grid->addWidget(cutsLabel, 2, 0);
    grid->addLayout(cuts, 2, 1);

    EdMaxHoras = spin(this, "EdMaxHoras", 0, 20, v.maxHoursPerTeacherDay);
    EdMinHoras = spin(this, "EdMinHoras", 0, 20, v.minHoursPerTeacherDay);
    row(3, "Número &máximo de horas por profesor y día (0..20):", EdMaxHoras);
    row(4, "Número mí&nimo de horas por profesor y día (0..20):", EdMinHoras);

    CBMediasHoras = new QCheckBox(QString::fromUtf8("&Usar medias horas"), this);
    CBMediasHoras->setObjectName("CBMediasHoras");
    CBMediasHoras->setChecked(v.halfHours);
    grid->addWidget(CBMediasHoras, 5, 0, 1, 2);

    BOK = new QPushButton(QString::fromUtf8("&OK"), this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancelar = new QPushButton(QString::fromUtf8("&Cancelar"), this);
    BCancelar->setObjectName("BCancelar");
    connect(BOK, &QPushButton::clicked, this, &TFormParametros::BOKClick);
    connect(BCancelar, &QPushButton::clicked, this, &TFormParametros::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancelar);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addSpacing(8);
    main->addLayout(buttons);
    setFixedSize(sizeHint());
}

void TFormParametros::BOKClick() {
    GeneralParameters v;
    v.days = EdDias->value();
    v.hoursPerDay = EdHoras->value();
    for (int k = 0; k < 6; ++k) v.cuts[k] = EdCorte[k]->value();
    v.maxHoursPerTeacherDay = EdMaxHoras->value();
    v.minHoursPerTeacherDay = EdMinHoras->value();
    v.halfHours = CBMediasHoras->isChecked();
    const GeneralParametersResult r = acceptGeneralParameters(ws_, v, closeChildWindows_);
    weekChanged_ = r.weekChanged;
    done(r.modalResult);
}

}  // namespace sestavan::ui
