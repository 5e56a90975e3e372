// The colour dialog of the data window's subjects and connections.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;

namespace sestavan::ui {

// The colour of a subject or connection: background ("Fondo"), letter ("Letra") and print fill style.
class TFormColor : public QDialog {
    Q_OBJECT
public:
    TFormColor(int32_t background, int32_t letter, int style, QWidget* parent = nullptr);
    int32_t background() const { return background_; }
    int32_t letter() const { return letter_; }
    int style() const { return style_; }
    // The colours both lists offer: white, black, then the palette.
    static std::vector<int32_t> offeredColours();
    void chooseBackground(int32_t c);
    void chooseLetter(int32_t c);
    void chooseStyle(int s);

private:
    void showSample();
    int32_t background_;
    int32_t letter_;
    int style_;
    QListWidget* backList_ = nullptr;
    QListWidget* letterList_ = nullptr;
    QComboBox* styleBox_ = nullptr;
    QLabel* sampleStyled_ = nullptr;
    QLabel* sampleSolid_ = nullptr;
};

}  // namespace sestavan::ui
