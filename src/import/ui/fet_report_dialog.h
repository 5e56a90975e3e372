// The migration report of a FET import, shown after the data window opens: plain text in a fixed-width
// font, to read, copy or keep in a file.
#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace sestavan {

class TFormInformeFet : public QDialog {
public:
    // report is Windows-1252, as the core writes it.
    TFormInformeFet(const std::string& report, QWidget* parent = nullptr);
    QString text() const;

private:
    void saveAs();
    QPlainTextEdit* texto_;
};

}  // namespace sestavan
