#include "app/ui/help_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "app/ui/main_form.h"
#include "app/ui/shell_icons.h"

namespace sestavan::ui {

namespace {

const QString kManualRoot = QStringLiteral("qrc:/ayuda/manual/");

// Lower case without accents, so "sesion" finds "Sesión".
QString folded(const QString& text) {
    const QString d = text.normalized(QString::NormalizationForm_D).toLower();
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out;
}

QString plainText(const QString& file) {
    return QTextDocumentFragment::fromHtml(helpPageText(file)).toPlainText();
}

QString fileOf(const QString& page) { return page.section('#', 0, 0); }

}  // namespace

const std::vector<HelpChapter>& helpChapters() {
    static const std::vector<HelpChapter> chapters = {
        {"index.html", "Contenidos"},
        {"primeros-pasos.html", "Primeros pasos"},
        {"datos.html", "La ventana de datos"},
        {"generar.html", "Generar el horario"},
        {"soluciones.html", "La ventana de soluciones"},
        {"estados.html", "Estados guardados"},
        {"imprimir.html", "Imprimir"},
        {"intercambio.html", "Intercambio de datos"},
        {"lotes.html", "Sin ventanas: sestavan-cli"},
        {"archivos.html", "Archivos y copias de seguridad"},
        {"preguntas.html", "Preguntas frecuentes"},
        {"ayuda.html", "C\u00f3mo usar la ayuda"},
    };
    return chapters;
}

const std::vector<std::pair<QString, QString>>& helpPages() {
    static const std::vector<std::pair<QString, QString>> pages = {
        {"TMainForm", "index.html"},
        {"PaginaInicio", "primeros-pasos.html"},
        {"VentanaAyuda", "ayuda.html"},
        {"TFormAcerca", "index.html"},
        {"TMarcoDatos", "datos.html"},
        {"DataSummaryWindow", "datos.html"},
        {"TabPrGrAs", "datos.html#cruzada"},
        {"TabConex", "datos.html#conexiones"},
        {"TabResumenPref", "datos.html#resumen-pref"},
        {"TFormPref", "datos.html#preferencias"},
        {"TFormBuscar", "datos.html#buscar"},
        {"TFiltroAsig", "datos.html#filtrar"},
        {"TFormColor", "datos.html#colores"},
        {"TFormParametros", "datos.html#parametros"},
        {"TFormIdioma", "datos.html#nombres"},
        {"TFormGenerar", "generar.html"},
        {"TFormIncidencias", "generar.html#incidencias"},
        {"TFormConfGenAv2", "generar.html#avanzada"},
        {"TFormCambios", "generar.html#avanzada"},
        {"TMarcoSoluc", "soluciones.html"},
        {"TFormConfCelda", "soluciones.html#celda"},
        {"TFormEditar", "soluciones.html#editor"},
        {"TFormInforme", "soluciones.html#informe"},
        {"TFormVerCambios", "soluciones.html#informe"},
        {"TFormIntercambiar", "soluciones.html#permutar"},
        {"TFormSelecClip", "soluciones.html#copiar"},
        {"TFormEstados", "estados.html"},
        {"TFormSelecImprimir", "imprimir.html"},
        {"TFormConfImp", "imprimir.html#papel"},
        {"QPrintPreviewDialog", "imprimir.html#vista-previa"},
        {"TFormIntercambio", "intercambio.html#carpeta"},
        {"TFormInformeFet", "intercambio.html#fet"},
        {"TFormCopia", "archivos.html#copias"},
    };
    return pages;
}

QString helpPageText(const QString& file) {
    QFile f(":/ayuda/manual/" + fileOf(file));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString helpPageFor(const QWidget* widget) {
    for (const QObject* o = widget; o; o = o->parent()) {
        QString cls = QString::fromLatin1(o->metaObject()->className());
        cls = cls.section("::", -1);
        for (const auto& [name, page] : helpPages())
            if (name == o->objectName() || name == cls) return page;
    }
    return "index.html";
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("VentanaAyuda");
    setWindowTitle(QString::fromUtf8("Ayuda de Sestavan"));
    setWindowIcon(programIcon());
    resize(1000, 700);

    browser_ = new QTextBrowser;
    browser_->setObjectName("PaginaAyuda");
    browser_->setOpenExternalLinks(true);
    browser_->setSearchPaths({":/ayuda/manual"});

    auto* bar = new QToolBar;
    QAction* back = bar->addAction(QIcon::fromTheme("go-previous"), QString::fromUtf8("Atr\u00e1s"), browser_, &QTextBrowser::backward);
    QAction* forward = bar->addAction(QIcon::fromTheme("go-next"), "Adelante", browser_, &QTextBrowser::forward);
    bar->addAction(QIcon::fromTheme("go-home"), "Contenidos", this, [this] { showPage("index.html"); });
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    bar->addAction(QIcon::fromTheme("help-browser"), "Como usar la ayuda", this, [this] { showPage("ayuda.html"); });

    tabs_ = new QTabWidget;
    contents_ = new QTreeWidget;
    contents_->setHeaderHidden(true);
    tabs_->addTab(contents_, "Contenido");
    auto* indexPage = new QWidget;
    auto* il = new QVBoxLayout(indexPage);
    indexFilter_ = new QLineEdit;
    indexFilter_->setPlaceholderText("Escriba el comienzo de un término");
    index_ = new QListWidget;
    il->addWidget(indexFilter_);
    il->addWidget(index_);
    tabs_->addTab(indexPage, QString::fromUtf8("\u00cdndice"));
    auto* searchPage = new QWidget;
    auto* sl = new QVBoxLayout(searchPage);
    searchText_ = new QLineEdit;
    searchText_->setPlaceholderText("Palabras que buscar");
    results_ = new QListWidget;
    sl->addWidget(searchText_);
    sl->addWidget(new QLabel(QString::fromUtf8("Cap\u00edtulos que tienen todas las palabras:")));
    sl->addWidget(results_);
    tabs_->addTab(searchPage, "Buscar");

    auto* split = new QSplitter;
    split->addWidget(tabs_);
    split->addWidget(browser_);
    split->setStretchFactor(1, 3);
    split->setSizes({260, 740});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(split);

    buildContents();
    buildIndex();
    auto openItem = [this](const QString& page) {
        if (!page.isEmpty()) showPage(page);
    };
    connect(contents_, &QTreeWidget::itemActivated, this,
            [openItem](QTreeWidgetItem* it) { openItem(it->data(0, Qt::UserRole).toString()); });
    connect(contents_, &QTreeWidget::itemClicked, this,
            [openItem](QTreeWidgetItem* it) { openItem(it->data(0, Qt::UserRole).toString()); });
    connect(index_, &QListWidget::itemActivated, this,
            [openItem](QListWidgetItem* it) { openItem(it->data(Qt::UserRole).toString()); });
    connect(index_, &QListWidget::itemClicked, this,
            [openItem](QListWidgetItem* it) { openItem(it->data(Qt::UserRole).toString()); });
    connect(indexFilter_, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
    connect(indexFilter_, &QLineEdit::returnPressed, this, [this] {
        for (int i = 0; i < index_->count(); ++i)
            if (!index_->item(i)->isHidden()) return showPage(index_->item(i)->data(Qt::UserRole).toString());
    });
    connect(searchText_, &QLineEdit::returnPressed, this, [this] { search(searchText_->text()); });
    connect(searchText_, &QLineEdit::textChanged, this, [this](const QString& t) { search(t); });
    auto openResult = [this](QListWidgetItem* it) {
        showPage(it->data(Qt::UserRole).toString());
        // The first of the words found, marked on the page.
        const QStringList words = lastSearch_.split(' ', Qt::SkipEmptyParts);
        if (!words.isEmpty()) browser_->find(words.first());
    };
    connect(results_, &QListWidget::itemActivated, this, openResult);
    connect(results_, &QListWidget::itemClicked, this, openResult);
    showPage("index.html");
}

void HelpWindow::buildContents() {
    static const QRegularExpression heading(R"re(<h2 id="([^"]+)">(.*?)</h2>)re",
                                            QRegularExpression::DotMatchesEverythingOption);
    for (const HelpChapter& c : helpChapters()) {
        auto* top = new QTreeWidgetItem(contents_, {QString::fromUtf8(c.title)});
        top->setData(0, Qt::UserRole, QString::fromLatin1(c.file));
        const QString html = helpPageText(c.file);
        for (auto m = heading.globalMatch(html); m.hasNext();) {
            const auto h = m.next();
            auto* sub = new QTreeWidgetItem(top, {QTextDocumentFragment::fromHtml(h.captured(2)).toPlainText()});
            sub->setData(0, Qt::UserRole, QString::fromLatin1(c.file) + "#" + h.captured(1));
        }
    }
}

void HelpWindow::buildIndex() {
    // The index holds every section heading and every term the pages mark as a definition.
    static const QRegularExpression term(R"re(<(h2|h3|dfn) id="([^"]+)">(.*?)</\1>)re",
                                         QRegularExpression::DotMatchesEverythingOption);
    std::vector<std::pair<QString, QString>> entries;
    for (const HelpChapter& c : helpChapters()) {
        const QString html = helpPageText(c.file);
        for (auto m = term.globalMatch(html); m.hasNext();) {
            const auto t = m.next();
            entries.emplace_back(QTextDocumentFragment::fromHtml(t.captured(3)).toPlainText(),
                                 QString::fromLatin1(c.file) + "#" + t.captured(2));
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return folded(a.first) < folded(b.first); });
    for (const auto& [text, page] : entries) {
        auto* it = new QListWidgetItem(text, index_);
        it->setData(Qt::UserRole, page);
    }
}

void HelpWindow::filterIndex(const QString& text) {
    const QString start = folded(text.trimmed());
    for (int i = 0; i < index_->count(); ++i)
        index_->item(i)->setHidden(!folded(index_->item(i)->text()).startsWith(start));
}

void HelpWindow::search(const QString& words) {
    lastSearch_ = words.simplified();
    results_->clear();
    const QStringList wanted = folded(lastSearch_).split(' ', Qt::SkipEmptyParts);
    if (wanted.isEmpty()) return;
    std::vector<std::pair<int, const HelpChapter*>> hits;
    for (const HelpChapter& c : helpChapters()) {
        const QString text = folded(plainText(c.file));
        int count = 0;
        bool all = true;
        for (const QString& w : wanted) {
            const int n = static_cast<int>(text.count(w));
            all = all && n > 0;
            count += n;
        }
        if (all) hits.emplace_back(count, &c);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [count, c] : hits) {
        auto* it = new QListWidgetItem(QString("%1 (%2)").arg(QString::fromUtf8(c->title)).arg(count), results_);
        it->setData(Qt::UserRole, QString::fromLatin1(c->file));
    }
    if (hits.empty()) new QListWidgetItem(QString::fromUtf8("Ning\u00fan cap\u00edtulo tiene esas palabras."), results_);
}

void HelpWindow::showPage(const QString& page) {
    const QString file = fileOf(page);
    const QString target = helpPageText(file).isEmpty() ? QString("index.html") : page;
    browser_->setSource(QUrl(kManualRoot + target));
    // The chapter shown stands out in the contents, opened on its sections.
    for (int i = 0; i < contents_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* chapter = contents_->topLevelItem(i);
        if (chapter->data(0, Qt::UserRole).toString() != fileOf(target)) continue;
        contents_->setCurrentItem(chapter);
        chapter->setExpanded(true);
    }
    if (isHidden()) show();
    raise();
    activateWindow();
}

QString HelpWindow::currentPage() const {
    const QUrl url = browser_->source();
    QString page = url.fileName();
    if (url.hasFragment()) page += "#" + url.fragment();
    return page;
}

HelpWindow& helpWindow() {
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // An open manual does not keep the program running once the main window is closed.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        // Gone with the program, not before.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return *window;
}

HelpWindow* shownHelpWindow() {
    // A modal dialog blocks every window but its own: while one is open, the manual opens in a window that
    // belongs to it, so that it can be read and scrolled before the dialog is answered.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* own = modal->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly)) return own;
        if (!modal->inherits("sestavan::ui::HelpWindow")) {
            auto* own = new HelpWindow(modal);
            own->setAttribute(Qt::WA_QuitOnClose, false);
            return own;
        }
    }
    return &helpWindow();
}

void showHelp(const QString& page) { shownHelpWindow()->showPage(page); }

namespace {

// F1 anywhere: the chapter of the window with the focus.
class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier || !watched->isWidgetType()) return false;
        const QWidget* from = QApplication::focusWidget();
        if (!from) from = QApplication::activeWindow();
        if (!from) from = static_cast<QWidget*>(watched);
        showHelp(helpPageFor(from));
        return true;
    }
};

}  // namespace

void installHelpKey() {
    static QPointer<HelpKeyFilter> filter;
    if (!filter) {
        filter = new HelpKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

void connectHelpCommands(TMainForm& form) {
    form.setCommandHandler(CommandId::Contenidos, [] { showHelp(QStringLiteral("index.html")); });
    form.setCommandHandler(CommandId::AyudaAyuda, [] { showHelp(QStringLiteral("ayuda.html")); });
    installHelpKey();
}

}  // namespace sestavan::ui
