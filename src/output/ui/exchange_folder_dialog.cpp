#include "output/ui/exchange_folder_dialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "output/exchange_folder.h"
#include "store/host.h"
#include "store/text_encoding.h"
#include "store/ui/qt_text.h"

namespace sestavan::ui {

namespace {
QString native(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
}  // namespace

TFormIntercambio::TFormIntercambio(Host& host, std::filesystem::path workDir, QWidget* parent)
    : QDialog(parent), host_(host), workDir_(std::move(workDir)) {
    setObjectName("FormIntercambio");
    setWindowTitle(u("Carpeta de intercambio"));
    auto* note = new QLabel(u("Carpeta donde el programa de gestión y el organizador de grupos dejan sus tablas "
                              "DBase para importarlas, y donde se exportan los horarios para el programa de gestión."),
                            this);
    note->setWordWrap(true);
    EdCarpeta = new QLineEdit(native(readExchangeFolder(workDir_)), this);
    EdCarpeta->setObjectName("EdCarpeta");
    EdCarpeta->setMinimumWidth(420);
    BExaminar = new QPushButton(u("E&xaminar..."), this);
    BExaminar->setObjectName("BExaminar");
    BPredeterminada = new QPushButton(u("&Predeterminada"), this);
    BPredeterminada->setObjectName("BPredeterminada");
    BPredeterminada->setToolTip(native(defaultExchangeFolder(workDir_)));
    connect(BExaminar, &QPushButton::clicked, this, &TFormIntercambio::BExaminarClick);
    connect(BPredeterminada, &QPushButton::clicked, this,
            [this] { EdCarpeta->setText(native(defaultExchangeFolder(workDir_))); });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(EdCarpeta, 1);
    folderRow->addWidget(BExaminar);
    folderRow->addWidget(BPredeterminada);

    BOK = new QPushButton(u("&OK"), this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancelar = new QPushButton(u("&Cancelar"), this);
    BCancelar->setObjectName("BCancelar");
    connect(BOK, &QPushButton::clicked, this, &TFormIntercambio::BOKClick);
    connect(BCancelar, &QPushButton::clicked, this, &TFormIntercambio::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancelar);

    auto* main = new QVBoxLayout(this);
    main->addWidget(note);
    main->addWidget(new QLabel(u("Ca&rpeta:"), this));
    static_cast<QLabel*>(main->itemAt(1)->widget())->setBuddy(EdCarpeta);
    main->addLayout(folderRow);
    main->addStretch();
    main->addLayout(buttons);
    resize(sizeHint().width(), sizeHint().height());
}

void TFormIntercambio::BExaminarClick() {
    const QString chosen = QFileDialog::getExistingDirectory(this, u("Carpeta de intercambio"), EdCarpeta->text());
    if (!chosen.isEmpty()) EdCarpeta->setText(chosen);
}

void TFormIntercambio::BOKClick() {
    const QString text = EdCarpeta->text().trimmed();
    const std::filesystem::path folder =
        text.isEmpty() ? defaultExchangeFolder(workDir_) : std::filesystem::path(text.toStdString());
    if (!writeExchangeFolder(workDir_, folder)) {
        host_.message(w("No se puede guardar la carpeta de intercambio en ") + fromUtf8(exchangeSettingsPath(workDir_).string()) + ".",
                      kTitleAttention, MessageIcon::Error, buttons::Ok);
        return;
    }
    accept();
}

}  // namespace sestavan::ui
