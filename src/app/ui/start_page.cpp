#include "app/ui/start_page.h"

#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "store/ui/document.h"
#include "app/ui/help_window.h"
#include "app/ui/main_form.h"

namespace sestavan::ui {

namespace {

QCommandLinkButton* linkButton(const QString& text, const QString& description) {
    auto* b = new QCommandLinkButton(text, description);
    b->setMaximumWidth(520);
    return b;
}

}  // namespace

QString exampleSchoolPath() {
    const QString name = "instituto.DAT";
    QStringList candidates;
    const QString set = qEnvironmentVariable("SESTAVAN_EXAMPLE");
    if (!set.isEmpty()) candidates << set;
    const QString appDir = QCoreApplication::applicationDirPath();
    candidates << appDir + "/../share/sestavan/ejemplos/" + name;
    const QString located = QStandardPaths::locate(QStandardPaths::GenericDataLocation, "sestavan/ejemplos/" + name);
    if (!located.isEmpty()) candidates << located;
    // A program run from its build folder finds the example of the source tree beside it.
    candidates << appDir + "/../examples/" + name << appDir + "/../../examples/" + name;
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile()) return QFileInfo(c).canonicalFilePath();
    return {};
}

StartPage::StartPage(TMainForm& form) : QWidget(form.mdiArea()->viewport()), form_(form) {
    setObjectName("PaginaInicio");
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(48, 32, 48, 32);
    auto* title = new QLabel(QString::fromUtf8("<h1>Sestavan</h1><p>Generador de horarios para centros escolares</p>"));
    outer->addWidget(title);

    auto* nuevo = linkButton("Nuevos datos", QString::fromUtf8("Empieza un centro vac\u00edo en la ventana de datos"));
    auto* abrir = linkButton("Abrir datos...", "Abre un archivo de datos (.DAT)");
    auto* ejemplo = linkButton("Abrir el ejemplo",
                               QString::fromUtf8("Un instituto completo (24 grupos, 62 profesores) para ver c\u00f3mo "
                                                 "se hace: se copia en la carpeta de trabajo"));
    nuevo->setObjectName("InicioNuevosDatos");
    abrir->setObjectName("InicioAbrirDatos");
    ejemplo->setObjectName("InicioEjemplo");
    ejemplo->setEnabled(!exampleSchoolPath().isEmpty());
    connect(nuevo, &QPushButton::clicked, this, [this] { form_.action(CommandId::NuevosDatos)->trigger(); });
    connect(abrir, &QPushButton::clicked, this, [this] { form_.action(CommandId::AbrirDatos)->trigger(); });
    connect(ejemplo, &QPushButton::clicked, this, [this] { openExample(); });
    outer->addWidget(nuevo);
    outer->addWidget(abrir);
    outer->addWidget(ejemplo);

    outer->addSpacing(12);
    outer->addWidget(new QLabel("<b>Archivos recientes</b>"));
    recent_ = new QVBoxLayout;
    outer->addLayout(recent_);

    outer->addSpacing(12);
    auto* first = new QLabel(QString::fromUtf8(
        "<a href=\"primeros-pasos.html\">Primeros pasos</a>: un horario de principio a fin en media hora. "
        "<a href=\"index.html\">El manual</a> entero est\u00e1 en \u00abAyuda / Contenidos\u00bb; F1 abre el "
        "cap\u00edtulo de cada ventana."));
    first->setObjectName("InicioPrimerosPasos");
    first->setWordWrap(true);
    first->setMaximumWidth(520);
    connect(first, &QLabel::linkActivated, this, [](const QString& page) { showHelp(page); });
    outer->addWidget(first);
    outer->addStretch(1);

    form.mdiArea()->viewport()->installEventFilter(this);
    connect(form.mdiArea(), &QMdiArea::subWindowActivated, this, [this] { refresh(); });
    connect(&form.document(), &Document::dataChanged, this, [this] { refresh(); });
    connect(&form.document(), &Document::solutionReplaced, this, [this] { refresh(); });
    refresh();
}

void StartPage::listRecentFiles() {
    // A button may be the one whose click opened a file and brought us here: it goes once its click is over.
    while (QLayoutItem* item = recent_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // The menu's own entries run, so that a file no longer readable leaves both lists as the menu does.
    const QList<QMenu*> menus = form_.findChildren<QMenu*>("DatosRecientes");
    const QList<QAction*> entries = menus.isEmpty() ? QList<QAction*>{} : menus.first()->actions();
    const QStringList files = form_.recentFiles();
    for (int i = 0; i < files.size() && i < entries.size(); ++i) {
        auto* b = linkButton(QFileInfo(files[i]).fileName(), files[i]);
        b->setObjectName(QString("InicioReciente%1").arg(i + 1));
        QAction* entry = entries[i];
        connect(b, &QPushButton::clicked, this, [entry] { entry->trigger(); });
        recent_->addWidget(b);
    }
    if (files.isEmpty()) recent_->addWidget(new QLabel(QString::fromUtf8("Ninguno todav\u00eda.")));
}

void StartPage::refresh() {
    const bool idle = form_.mdiArea()->subWindowList().isEmpty() && form_.workspace().params().dataPresent == 0;
    if (idle) {
        listRecentFiles();
        setGeometry(form_.mdiArea()->viewport()->rect());
        show();
        raise();
    } else {
        hide();
    }
}

bool StartPage::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Resize) setGeometry(form_.mdiArea()->viewport()->rect());
    return QWidget::eventFilter(watched, e);
}

bool StartPage::openExample() {
    const QString example = exampleSchoolPath();
    if (example.isEmpty()) return false;
    namespace fs = std::filesystem;
    const fs::path from = fs::path(example.toStdString());
    const fs::path to = form_.workspace().workDir / from.filename();
    std::error_code ec;
    if (!fs::exists(to, ec)) {
        fs::copy_file(from, to, ec);
        fs::path cfg = from;
        cfg.replace_extension(".CFG");
        if (!ec && fs::exists(cfg, ec)) fs::copy_file(cfg, fs::path(to).replace_extension(".CFG"), ec);
    }
    // Where the working folder takes no copy, the installed example is opened as it is.
    const fs::path open = fs::exists(to) ? to : from;
    if (open == to)
        form_.statusBar()->showMessage(QString::fromUtf8("El ejemplo est\u00e1 en ") + QString::fromStdString(to.string()));
    return form_.openDataFileAtStart(QString::fromStdString(open.string()));
}

}  // namespace sestavan::ui
