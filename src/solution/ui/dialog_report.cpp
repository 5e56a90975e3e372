/*
 * Shows the placement report as a list of lines beside a column of answer buttons, and records
 * which answer was picked. Each button stores its answer code and accepts the dialog, so the
 * caller reads answer() after exec(). The offered flags decide which buttons are enabled. "Ver
 * cambios" hands over to a graphical view that setReportChangeView stores for the whole process
 * and that is read again on every click. The view's answer is then mapped back onto the report's
 * codes.
 */
#include "solution/ui/dialog_report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "store/ui/qt_text.h"
#include "solution/solution_editor.h"

namespace sestavan::ui {

bool isPlacementReport(const std::string& title) { return title == kReportTitle; }

namespace {
// A function-local static, built on first use; it stays empty until setReportChangeView stores a
// view.
ReportChangeView& changeView() {
    static ReportChangeView view;
    return view;
}
}  // namespace

void setReportChangeView(ReportChangeView view) { changeView() = std::move(view); }

TFormInforme::TFormInforme(const std::string& text, MessageIcon icon, Buttons offered, QWidget* parent)
    : QDialog(parent), answer_(answer::Cancel) {
    setObjectName("TFormInforme");
    setWindowTitle(QString::fromUtf8("Informe"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    if (icon == MessageIcon::Warning) {
        auto* sign = new QLabel(this);
        sign->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
        left->addWidget(sign);
    }
    lines = new QListWidget(this);
    lines->setObjectName("ListaInforme");
    lines->setMinimumSize(560, 240);
    // Blank lines are dropped, so a text ending in a newline adds no empty row.
    const QStringList rows = qs(text).split('\n', Qt::SkipEmptyParts);
    lines->addItems(rows);
    left->addWidget(lines, 1);
    root->addLayout(left, 1);

    auto* column = new QVBoxLayout;
    auto button = [&](const char* caption, const char* name, int code, bool enabled) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        b->setEnabled(enabled);
        // With auto-default off, Enter triggers only the button made default at the end of the
        // constructor.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, code] {
            answer_ = code;
            accept();
        });
        column->addWidget(b);
        return b;
    };
    BPoner = button("&Poner", "BPoner", answer::Ok, (offered & kReportPlace) != 0);
    BNoPoner = button("&No poner", "BNoPoner", answer::Cancel, true);
    // The view of an impossible placement would show moves that cannot happen.
    const bool canPlace = (offered & kReportPlace) != 0, canPlaceDisplaced = (offered & kReportPlaceDisplaced) != 0;
    BVerCambios = new QPushButton(QString::fromUtf8("&Ver\ncambios"), this);
    BVerCambios->setObjectName("BVerCambios");
    BVerCambios->setAutoDefault(false);
    // Enabled only if placing is offered and a view was already set when the dialog is built.
    BVerCambios->setEnabled(canPlace && bool(changeView()));
    connect(BVerCambios, &QPushButton::clicked, this, [this, canPlace, canPlaceDisplaced] {
        const ReportChangeView view = changeView();
        if (!view) return;
        // The view's answer is the report's: place, place and generate, or do not place.
        const int a = view(this, canPlace, canPlaceDisplaced);
        // Example: if the view returns 6 while placing the displaced was not offered, the answer
        // is Cancel; 2 and 3 always end as Cancel.
        answer_ = a == 1 && canPlace ? answer::Ok : a == 6 && canPlaceDisplaced ? answer::Yes : answer::Cancel;
        accept();
    });
    column->addWidget(BVerCambios);
    BPonerDesplazadas =
        button("Poner\ndesplazadas\n(&Generar)", "BPonerDesplazadas", answer::Yes, (offered & kReportPlaceDisplaced) != 0);
    BSalvarEstado = button("Salvar\n&estado\nactual", "BSalvarEstado", answer::Retry, (offered & kReportSaveState) != 0);
    column->addStretch(1);
    root->addLayout(column);
    (BPoner->isEnabled() ? BPoner : BNoPoner)->setDefault(true);
}

}  // namespace sestavan::ui
