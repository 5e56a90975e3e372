// The dialog "Informe": its lines, which of its five buttons the editor's offer enables, the answer each
// gives, and the desktop Host showing it for the placement report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "app/ui/qt_host.h"
#include "solution/solution_editor.h"
#include "solution/ui/dialog_report.h"

using namespace sestavan;
using namespace sestavan::ui;

TEST(ReportDialog, ButtonsFollowTheOfferAndGiveTheEditorsAnswers) {
    const Buttons all = kReportPlace | kReportRefuse | kReportPlaceDisplaced | kReportSaveState;
    struct Case {
        Buttons offered;
        bool place, displaced, save;
    } cases[] = {{all, true, true, true},
                 {kReportRefuse | kReportSaveState, false, false, true},            // impossible
                 {kReportPlace | kReportRefuse, true, false, false}};                // nothing displaced, state saved
    for (const Case& c : cases) {
        TFormInforme d("Desplaza MAT 1A\nNo cumple la alternancia\n", MessageIcon::Information, c.offered);
        EXPECT_EQ(d.lines->count(), 2);
        EXPECT_EQ(d.BPoner->isEnabled(), c.place);
        EXPECT_EQ(d.BPonerDesplazadas->isEnabled(), c.displaced);
        EXPECT_EQ(d.BSalvarEstado->isEnabled(), c.save);
        EXPECT_TRUE(d.BNoPoner->isEnabled());
        EXPECT_FALSE(d.BVerCambios->isEnabled());
    }
    const std::pair<QPushButton* TFormInforme::*, int> answers[] = {{&TFormInforme::BPoner, answer::Ok},
                                                                    {&TFormInforme::BNoPoner, answer::Cancel},
                                                                    {&TFormInforme::BPonerDesplazadas, answer::Yes},
                                                                    {&TFormInforme::BSalvarEstado, answer::Retry}};
    for (const auto& [button, code] : answers) {
        TFormInforme d("x", MessageIcon::Information, all);
        (d.*button)->click();
        EXPECT_EQ(d.answer(), code);
    }
}

TEST(ReportDialog, TheDesktopHostShowsTheReportInIt) {
    QtHost host;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(top); d && d->objectName() == "TFormInforme" && d->isVisible()) {
                shown = true;
                d->findChild<QPushButton*>("BSalvarEstado")->click();
            }
    });
    EXPECT_EQ(host.message("Desplaza MAT 1A", kReportTitle, MessageIcon::Information,
                           kReportPlace | kReportRefuse | kReportSaveState),
              answer::Retry);
    EXPECT_TRUE(shown);
}
