#include "app/TimelineHost.h"

namespace trevanne::app {

TtlForm::TtlForm(QWidget* parent) : QWidget(parent) {}
TtlForm::~TtlForm() = default;

void TtlForm::SetData(ttimelineinfo*) {}
bool TtlForm::HasData() const { return false; }
void TtlForm::Show() {}
void TtlForm::SelectInTimeline(int, int, int, int, bool, bool) {}
void TtlForm::Selection(int& x, int& y, int& x2, int& y2) const { x = y = x2 = y2 = 0; }
int TtlForm::ColorMode() const { return 0; }
void TtlForm::SetColorMode(int) {}
void TtlForm::ToggleLegend() {}
bool TtlForm::LegendVisible() const { return false; }
void TtlForm::EndDrag() {}
void TtlForm::Entered() {}

}  // namespace trevanne::app
