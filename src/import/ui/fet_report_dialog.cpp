#include "import/ui/fet_report_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "files/safe_write.h"
#include "store/ui/qt_text.h"

namespace sestavan {

using ui::qtext;
using ui::u;

TFormInformeFet::TFormInformeFet(const std::string& report, QWidget* parent) : QDialog(parent) {
    setObjectName("TFormInformeFet");
    setWindowTitle(u("Informe de importación desde FET"));
    auto* layout = new QVBoxLayout(this);
    texto_ = new QPlainTextEdit(qtext(report), this);
    texto_->setObjectName("Texto");
    texto_->setReadOnly(true);
    texto_->setLineWrapMode(QPlainTextEdit::NoWrap);
    texto_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(texto_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* save = buttons->addButton(u("&Guardar informe..."), QDialogButtonBox::ActionRole);
    save->setObjectName("BGuardar");
    connect(save, &QPushButton::clicked, this, [this] { saveAs(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(820, 560);
}

QString TFormInformeFet::text() const { return texto_->toPlainText(); }

void TFormInformeFet::saveAs() {
    const QString file = QFileDialog::getSaveFileName(this, u("Guardar informe"), u("informe-fet.txt"),
                                                      u("Texto (*.txt)"));
    if (file.isEmpty()) return;
    if (!writeFileSafely(file.toStdString(), texto_->toPlainText().toStdString()))
        QMessageBox::warning(this, u("Atención"), u("No se puede escribir ") + file);
}

}  // namespace sestavan
