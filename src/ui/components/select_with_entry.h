#pragma once

#include <QComboBox>
#include <QStringList>

namespace sorlen::ui::components {

// A select that also takes typed text; what it shows is what it holds. The arrows step
// through the options from the one shown (from the ends when the text is no option), typing
// completes an option only in the letters typed, and Enter goes to the dialog, which presses
// its default button, instead of picking an option behind the person's back.
class SelectWithEntry : public QComboBox {
 public:
  SelectWithEntry(const QStringList& options, const QString& shown, QWidget* parent);

  void showPopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The option whose text is exactly the one shown, else -1.
  int ShownOption() const;
  // A set or typed text leaves the current option where it was: the steps that start from
  // it start from the one shown instead. Not done while typing, as it would drop the
  // completion's selection.
  void FollowShownText();
  void Choose(int option);
};

}  // namespace sorlen::ui::components
