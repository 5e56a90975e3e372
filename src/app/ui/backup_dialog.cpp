#include "app/ui/backup_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "app/ui/qt_host.h"

namespace sestavan::ui {

TFormCopia::TFormCopia(Configuration& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setObjectName("FormCopia");
    setWindowTitle(QString::fromUtf8("Copia de seguridad"));
    EdNombre = new QLineEdit(qs(settings.backupName), this);
    EdNombre->setObjectName("EdNombre");
    // A plain file name: the backup always goes to the current directory.
    EdNombre->setValidator(new QRegularExpressionValidator(QRegularExpression("^[^/\\\\:*?\"<>|]{0,200}$"), EdNombre));
    EdNombre->setMinimumWidth(220);
    EdIntervalo = new QSpinBox(this);
    EdIntervalo->setObjectName("EdIntervalo");
    EdIntervalo->setRange(1, 100);
    EdIntervalo->setValue(static_cast<int>(std::clamp(std::lround(settings.backupMinutes), 1L, 100L)));
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("Nombre del archivo:"), EdNombre);
    form->addRow(QString::fromUtf8("Intervalo (minutos):"), EdIntervalo);

    BOK = new QPushButton(QString::fromUtf8("&OK"), this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancelar = new QPushButton(QString::fromUtf8("&Cancelar"), this);
    BCancelar->setObjectName("BCancelar");
    connect(BOK, &QPushButton::clicked, this, &TFormCopia::BOKClick);
    connect(BCancelar, &QPushButton::clicked, this, &TFormCopia::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancelar);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    setFixedSize(sizeHint());
}

void TFormCopia::BOKClick() {
    const std::string name = cp(EdNombre->text().trimmed());
    // An empty name would give files called only ".DAT"; the configuration gives it the default too.
    settings_.backupName = name.empty() ? "RESPALDO" : name;
    settings_.backupMinutes = EdIntervalo->value();
    accept();
}

}  // namespace sestavan::ui
