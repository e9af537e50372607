/*
 * Shows the boolean preferences as check boxes on two tabs and copies them from and to a
 * Preferences object. The entries_ table ties each caption to a member pointer and a box: NewPage
 * creates the boxes, and LoadFrom and StoreTo walk the table. EditPreferences builds the form,
 * loads it, runs it and stores the boxes only after OK. The two buttons for the movie window stand
 * outside this cycle and take effect when clicked.
 */
#include "app/PreferencesForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

#include "app/AppState.h"
#include "app/CommandGuard.h"
#include "app/HelpBrowser.h"
#include "app/MovieChild.h"

namespace trevanne::app {
namespace {

// The first nine rows of entries_ go on the first tab and the other seven on the second. A row
// added to the first group means raising this count.
constexpr int kGeneralBoxes = 9;

}  // namespace

TPrefForm::TPrefForm(MovieChild* movieWindow, QWidget* owner) : QDialog(owner, kFixedDialog) {
  setWindowTitle(QStringLiteral("Preferences"));
  // The boxes stay null until NewPage has run over the whole table. Four of the captions are also
  // lookup keys in ApplyEnablingRules, so changing one here, even by an ampersand, means changing
  // it there.
  entries_ = {
      {"&Reverse Layer Order in Timeline", &Preferences::LayerSortingReversed, nullptr},
      {"Sa&fe Actionscript Import (recommended)", &Preferences::SafeASImport, nullptr},
      {"Suppress Error &Log", &Preferences::SupressErrorLog, nullptr},
      {"Do not Allow M&ultiple Instance (recommended)", &Preferences::DontAllowMultiInstance,
       nullptr},
      {"Display Warning on &Multiple Instance", &Preferences::ConfirmMultiInstance, nullptr},
      {"Display Warning on Close &All", &Preferences::ConfirmOnCloseAll, nullptr},
      {"Display Warning on &Exit", &Preferences::ConfirmOnExit, nullptr},
      {"Save &Compressed SWF as Compressed", &Preferences::SaveCompressed, nullptr},
      {"&Use Maximum Compression", &Preferences::MaxCompress, nullptr},
      {"Display &ASNative Comments", &Preferences::EnableASNativeComments, nullptr},
      {"Display &Other Comments", &Preferences::EnableOtherComments, nullptr},
      {"New Style Syntax &Coloring", &Preferences::MXColors, nullptr},
      {"&Force Flash 5 Mode by Default", &Preferences::F5ModeDefault, nullptr},
      {"Sho&w Action Address (Debug)", &Preferences::DEBUGACT1, nullptr},
      {"Show Action &Data in P-Code (Debug)", &Preferences::DEBUGACT2, nullptr},
      {"Support \"Zero Key Frames\" for Video &Preview", &Preferences::Support0KeyFrame, nullptr},
  };
  tabs_ = new QTabWidget;
  tabs_->addTab(NewPage(entries_, 0, kGeneralBoxes), QStringLiteral("&General"));
  QWidget* swfPage = NewPage(entries_, kGeneralBoxes, static_cast<int>(entries_.size()));
  saveOptions_ = new QPushButton(QStringLiteral("Sa&ve Swf Window Options and Layout as Default"));
  loadOptions_ = new QPushButton(QStringLiteral("&Load Default Swf Window Options and Layout"));
  // Return is OK wherever the focus is: these two act at once and only when clicked.
  for (QPushButton* button : {saveOptions_, loadOptions_}) button->setAutoDefault(false);
  // NewPage gives the page a QVBoxLayout, which makes the cast valid. Inserting at count() - 1
  // puts a button above the trailing stretch: seven boxes and the stretch make 8 items, so the
  // buttons go in at 7 and then 8.
  auto* swfLayout = static_cast<QVBoxLayout*>(swfPage->layout());
  swfLayout->insertWidget(swfLayout->count() - 1, saveOptions_);
  swfLayout->insertWidget(swfLayout->count() - 1, loadOptions_);
  tabs_->addTab(swfPage, QStringLiteral("&Swf Window"));
  // The tab is hidden rather than left out, so its boxes exist and LoadFrom and StoreTo carry
  // their values through unchanged.
  tabs_->setTabVisible(1, movieWindow != nullptr);
  // The handlers keep the raw pointer, so the movie window must outlive this form.
  if (movieWindow) {
    // They act on the window at once, whatever OK or Cancel does later.
    connect(saveOptions_, &QPushButton::clicked, this,
            [movieWindow] { RunCommand([movieWindow] { movieWindow->SaveOptionsAsDefault(); }); });
    connect(loadOptions_, &QPushButton::clicked, this,
            [movieWindow] { RunCommand([movieWindow] { movieWindow->LoadDefaultOptions(); }); });
  }

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QStringLiteral("O&K"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  // The rules change only the enabled state, never a check mark, so the handler cannot set itself
  // off again.
  for (const Entry& e : entries_) {
    connect(e.box, &QCheckBox::toggled, this, [this] { ApplyEnablingRules(); });
  }
  InstallHelpKey(this, "d04preferences.html");
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Creates the boxes for the entries from firstEntry up to, but not including, lastEntry and stores
// their pointers in the table. The stretch at the end keeps the boxes together at the top.
QWidget* TPrefForm::NewPage(std::vector<Entry>& entries, int firstEntry, int lastEntry) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(12, 8, 12, 8);
  layout->setSpacing(1);
  for (int i = firstEntry; i < lastEntry; ++i) {
    Entry& e = entries[static_cast<size_t>(i)];
    e.box = new QCheckBox(QString::fromUtf8(e.caption));
    layout->addWidget(e.box);
  }
  layout->addStretch();
  return page;
}

// Compares the whole caption, ampersands included; one that is not in the table gives nullptr.
QCheckBox* TPrefForm::Box(const char* caption) const {
  for (const Entry& e : entries_) {
    if (std::strcmp(e.caption, caption) == 0) return e.box;
  }
  return nullptr;
}

// Maximum compression depends on compressed saving, and the warning about a second instance on one
// being allowed. A disabled box keeps its check mark, so StoreTo still writes its value.
void TPrefForm::ApplyEnablingRules() {
  Box("&Use Maximum Compression")
      ->setEnabled(Box("Save &Compressed SWF as Compressed")->isChecked());
  Box("Display Warning on &Multiple Instance")
      ->setEnabled(!Box("Do not Allow M&ultiple Instance (recommended)")->isChecked());
}

void TPrefForm::LoadFrom(const Preferences& prefs) {
  for (const Entry& e : entries_) e.box->setChecked(prefs.*e.field);
  // Needed besides the toggled signal, which setChecked sends only on a change. If all preferences
  // are false, no fresh box changes, and maximum compression would stay enabled.
  ApplyEnablingRules();
}

void TPrefForm::StoreTo(Preferences& prefs) const {
  for (const Entry& e : entries_) prefs.*e.field = e.box->isChecked();
}

// The boxes are written back in one go after OK, so cancelling stores none of them.
bool EditPreferences(MovieChild* movieWindow, QWidget* owner) {
  TPrefForm form(movieWindow, owner);
  form.LoadFrom(Prefs());
  ModalDialogScope scope;
  if (form.exec() != QDialog::Accepted) return false;
  form.StoreTo(Prefs());
  return true;
}

}  // namespace trevanne::app
