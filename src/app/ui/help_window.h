// The manual inside the program: one window with the chapters, an index and a search beside the page, and
// the F1 key that opens, from any window or dialog, the chapter about that window.
//
// The manual is a set of HTML pages kept in docs/manual and built into the program as resources; a
// QTextBrowser shows them. Its contents, index and search are made here from the pages themselves (their
// headings and marked terms), so the manual needs no help collection compiled at build time and reads the
// same in the program and in a web browser.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace sestavan::ui {

class TMainForm;

// The chapters, in the order of the contents: file name and title.
struct HelpChapter {
    const char* file;
    const char* title;
};
const std::vector<HelpChapter>& helpChapters();

// The page about a window: its chapter, and where the window has a section of its own, that section
// ("datos.html#preferencias"). Found by the object name or the class of the window or of the first of its
// parents that has one; the contents when none has.
QString helpPageFor(const QWidget* widget);
// The window names and classes that have a page of their own, with it.
const std::vector<std::pair<QString, QString>>& helpPages();
// The text of a page of the manual (without its section), empty when there is no such page.
QString helpPageText(const QString& file);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows a page ("generar.html", "datos.html#sesiones") and brings the window forward.
    void showPage(const QString& page);
    // The page shown, with its section.
    QString currentPage() const;

    // Search: the chapters whose text has every word, as "title (n)", the most hits first.
    void search(const QString& words);
    QListWidget* searchResults() const { return results_; }

private:
    void buildContents();
    void buildIndex();
    void filterIndex(const QString& text);

    QTabWidget* tabs_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QListWidget* index_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QListWidget* results_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QString lastSearch_;
};

// The one help window of the program, made on first use.
HelpWindow& helpWindow();
// The help window F1 and the help commands use now: the one of the program, or while a modal dialog is
// open, one of that dialog's own.
HelpWindow* shownHelpWindow();
// Shows a page of the manual in it.
void showHelp(const QString& page);
// "Ayuda / Contenidos" and "Como usar la ayuda" of the main window open the manual.
void connectHelpCommands(TMainForm& form);
// Makes F1 open the chapter of the window that has the focus, in every window and dialog of the program.
void installHelpKey();

}  // namespace sestavan::ui
