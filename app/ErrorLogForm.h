// The error log window: after each command, every line that the error manager collected,
// numbered, then the log is emptied for the next command.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QTableWidget;

namespace trevanne::app {

inline constexpr int kMaxErrorLogRows = 1000;

// What the log holds, by the kind of each line: "1 warning", "2 errors, 3 warnings",
// "1 question" (a question with its answer, also a declined one).
std::string ErrorCountText(const std::vector<std::string>& log);

class TErrorForm final : public QDialog {
 public:
  // The program's error log window from now until it goes.
  explicit TErrorForm(QWidget* owner);
  ~TErrorForm() override;

  // The count text and the first kMaxErrorLogRows lines, numbered from 1.
  void Fill(const std::vector<std::string>& log);
  void Clear();

  QTableWidget* List() const { return list_; }
  QString CountText() const;

 private:
  QTableWidget* list_;
  QLabel* count_;
};

// The window, or nullptr when there is none.
TErrorForm* ErrorForm();

// Shows what the running command logged, if anything, and resets the log; suppressed with the
// preference "SupressErrorLog", which still resets it.
void ShowErrorLog();

}  // namespace trevanne::app
