#include "app/ui/about_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/shell_icons.h"

namespace sestavan::ui {

TFormAcerca::TFormAcerca(QWidget* parent) : QDialog(parent) {
    setObjectName("FormAcerca");
    setWindowTitle(QString::fromUtf8("Acerca de Sestavan"));

    auto* picture = new QLabel(this);
    picture->setPixmap(shellIcon("Acerca").pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);

    auto* name = new QLabel(QString::fromUtf8("<b style='font-size:16pt'>Sestavan</b>"), this);
    auto* text = new QLabel(QString::fromUtf8("Generador de horarios<br>Versión %1<br><br>"
                                              "Horarios de centros de enseñanza: datos del centro,<br>"
                                              "generación, revisión a mano, impresión e intercambio<br>"
                                              "de tablas dBASE con el programa de gestión del centro.")
                                .arg(SESTAVAN_VERSION),
                            this);
    text->setObjectName("AcercaTexto");
    auto* ok = new QPushButton(QString::fromUtf8("&OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(text);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addSpacing(8);
    main->addLayout(buttons);
    setFixedSize(sizeHint());
}

}  // namespace sestavan::ui
