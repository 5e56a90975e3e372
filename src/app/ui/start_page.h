// The page the main window shows while no data are open: new data, open data, open the example school,
// the recently opened files and the way into the first-steps chapter of the manual. Each of its buttons
// runs the same command as the menu, so a school opened here behaves exactly as one opened there.
#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace sestavan::ui {

class TMainForm;

class StartPage : public QWidget {
    Q_OBJECT
public:
    // Shown over the main window's empty window area; hides itself while data are open or a window is.
    explicit StartPage(TMainForm& form);

    // Shows or hides the page as the main window stands, and lists the recent files again.
    void refresh();

    // "Abrir el ejemplo": the example school installed with the program, copied into the working folder
    // the first time (the installed one may not be written), then opened as the menu opens a file.
    bool openExample();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void listRecentFiles();

    TMainForm& form_;
    QVBoxLayout* recent_ = nullptr;
};

// Where the example school is: beside the installed program's data, or in the source tree of a build;
// empty when it is nowhere.
QString exampleSchoolPath();

}  // namespace sestavan::ui
