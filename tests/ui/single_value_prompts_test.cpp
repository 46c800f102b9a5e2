// A prompt for a single value opens over the window the person is in, with the keyboard in its
// field, so typing goes straight into it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "ui/invoicing_fixture.h"

namespace sorlen::ui {
namespace {

using testing::WaitUntil;

class SingleValuePromptsTest : public testing::InvoicingDesktopTest {};

TEST_F(SingleValuePromptsTest, EachPromptOpensOverItsWindowWithTheFocusInItsField) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  const std::int64_t customer = NewCustomer("1712345678");
  struct Case {
    const char* what;
    std::function<QWidget*()> open;  // the window the person is in when the prompt opens
    const char* prompt;
    const char* field;
  };
  const Case kCases[] = {
      {"certificate password from the voucher's button",
       [&]() -> QWidget* {
         QDialog* voucher = OpenVoucher(NewSale(customer, "Venta por botón"));
         if (voucher == nullptr) return nullptr;
         QApplication::setActiveWindow(voucher);
         if (QPushButton* button = Button(voucher, "emitInvoiceButton")) button->click();
         return voucher;
       },
       "emissionPrompt", "signaturePassword"},
      {"certificate password asked as the voucher opens",
       [&]() -> QWidget* { return OpenVoucher(NewSale(customer, "Venta emitida al guardar"), true); },
       "emissionPrompt", "signaturePassword"},
  };
  for (const Case& c : kCases) {
    QWidget* under = c.open();
    ASSERT_NE(under, nullptr) << c.what;
    QDialog* prompt = WaitForDialog(QString::fromUtf8(c.prompt));
    ASSERT_NE(prompt, nullptr) << c.what;
    EXPECT_EQ(prompt->parentWidget() != nullptr ? prompt->parentWidget()->window() : nullptr, under) << c.what;
    // No activation by the test: the prompt takes the keyboard as it shows.
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == prompt; })) << c.what;
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus != nullptr ? focus->objectName() : QStringLiteral("<none>"), QString::fromUtf8(c.field)) << c.what;
    prompt->reject();
    if (under != ui_.mainWindow) under->close();
    testing::Settle();
  }
}

}  // namespace
}  // namespace sorlen::ui
