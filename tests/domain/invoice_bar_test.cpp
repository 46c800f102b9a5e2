/*
 * Checks which movements may not be invoiced and how that is worded. InvoiceBarOf judges the
 * movement alone; HeldReceiptBar adds the type of the receipt and can take either loose values or
 * a Transaction. The reason they return is then turned into a refusal or a queue text. Categories
 * and texts are compared in Spanish, accents included.
 */
#include "domain/invoice_bar.h"

#include <gtest/gtest.h>

namespace sorlen::domain {
namespace {

// The flags outrank the category: a voided adjustment is reported as kVoidedSale, and a voiding
// movement as kVoidingMovement even though its category alone would give kSystemMovement. A shared
// beginning is not enough for a category to match, so "Ajustes de inventario" stays free.
TEST(InvoiceBarTest, OnlyALiveSaleMayBeInvoiced) {
  struct Case {
    const char* name;
    bool voided;
    bool voids;
    const char* category;
    const char* type;
    InvoiceBar want;
  };
  const Case kCases[] = {
      {"a sale", false, false, "Ventas", "Ingreso", InvoiceBar::kNone},
      {"a category of the person's that only looks alike", false, false, "Ajustes de inventario", "Ingreso",
       InvoiceBar::kNone},
      {"a voided sale", true, false, "Ventas", "Ingreso", InvoiceBar::kVoidedSale},
      {"a voiding movement", false, true, "Anular Transacción I", "Ingreso", InvoiceBar::kVoidingMovement},
      {"a movement in a void category", false, false, "Anular Transacción I", "Ingreso", InvoiceBar::kSystemMovement},
      {"a reconciliation adjustment", false, false, "Ajuste por Reconciliación", "Ingreso",
       InvoiceBar::kSystemMovement},
      {"the old adjustment type", false, false, "Ajuste", "Ajuste", InvoiceBar::kSystemMovement},
      {"a voided adjustment", true, false, "Ajuste por Reconciliación", "Ingreso", InvoiceBar::kVoidedSale},
  };
  for (const Case& c : kCases) EXPECT_EQ(InvoiceBarOf(c.voided, c.voids, c.category, c.type), c.want) << c.name;
}

// The receipt type decides first: with "01" the bar of the movement applies, with "04" the same
// movement gives kNone. A credit note for a voided sale is therefore not held.
TEST(InvoiceBarTest, OnlyAnInvoiceOfABarredMovementIsHeld) {
  struct Case {
    const char* name;
    const char* receipt_type;
    bool voided;
    bool voids;
    const char* category;
    InvoiceBar want;
  };
  const Case kCases[] = {
      {"invoice of a live sale", "01", false, false, "Ventas", InvoiceBar::kNone},
      {"invoice of a voided sale", "01", true, false, "Ventas", InvoiceBar::kVoidedSale},
      {"invoice of a voiding movement", "01", false, true, "Anular Transacción I", InvoiceBar::kVoidingMovement},
      {"invoice of a system adjustment", "01", false, false, "Ajuste por Reconciliación", InvoiceBar::kSystemMovement},
      {"credit note of a voiding movement", "04", false, true, "Anular Transacción I", InvoiceBar::kNone},
      {"credit note of a voided sale", "04", true, false, "Ventas", InvoiceBar::kNone},
      {"credit note of a system adjustment", "04", false, false, "Ajuste por Reconciliación", InvoiceBar::kNone},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(HeldReceiptBar(c.receipt_type, c.voided, c.voids, c.category, "Ingreso"), c.want) << c.name;
    // The same row is built again as a Transaction, so the two overloads cannot drift apart.
    Transaction transaction;
    transaction.IsVoided = c.voided;
    // The number itself does not matter; having an id here is what marks a voiding movement, and
    // leaving it unset stands for false.
    if (c.voids) transaction.VoidsTransactionID = 4;
    // The category must exist before its name and type are written through the arrow below.
    transaction.Category = Category{};
    transaction.Category->Name = c.category;
    transaction.Category->Type = "Ingreso";
    EXPECT_EQ(HeldReceiptBar(c.receipt_type, transaction), c.want) << c.name << ", from the transaction";
  }
}

TEST(InvoiceBarTest, EachBarHasItsRefusalAndItsQueueReason) {
  EXPECT_EQ(InvoiceRefusal(InvoiceBar::kVoidedSale), "no se puede emitir la factura electrónica: la venta está anulada");
  EXPECT_EQ(HeldInvoiceReason(InvoiceBar::kVoidedSale), "Venta anulada: no se envía; revísela");
  EXPECT_EQ(HeldInvoiceReason(InvoiceBar::kSystemMovement), "Movimiento del sistema: no se envía; revísela");
  EXPECT_EQ(HeldInvoiceReason(InvoiceBar::kVoidingMovement), "Anulación: no se envía; revísela");
  // With no bar both texts are empty.
  EXPECT_EQ(InvoiceRefusal(InvoiceBar::kNone), "");
  EXPECT_EQ(HeldInvoiceReason(InvoiceBar::kNone), "");
}

}  // namespace
}  // namespace sorlen::domain
