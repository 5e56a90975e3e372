// The about box.
#pragma once

#include <QDialog>

namespace sestavan::ui {

class TFormAcerca : public QDialog {
    Q_OBJECT
public:
    explicit TFormAcerca(QWidget* parent = nullptr);
};

}  // namespace sestavan::ui
