#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "domain/transaction_item.h"
#include "ui/components/transaction/item_rows.h"

class QPushButton;

namespace sorlen::ui::components::transaction {

// The editable list of a sale's invoice lines: one row per line with its delete button, and
// "Agregar Ítem", which opens the line dialog. Every change rebuilds the rows and reports the
// whole list to the owner. Lines are never edited in place. From the keyboard the rows are one
// Tab stop before "Agregar Ítem", where Supr removes the current line.
class ItemsListManager : public QWidget {
  Q_OBJECT

 public:
  using OnUpdate = std::function<void(const std::vector<domain::TransactionItem>&)>;

  // `window` is where the line dialog and its errors open; `default_tax_rate` is handed to
  // each new line dialog.
  ItemsListManager(QWidget* window, std::int64_t default_tax_rate, OnUpdate on_update, QWidget* parent = nullptr);

  const std::vector<domain::TransactionItem>& Items() const { return items_; }
  void SetItems(std::vector<domain::TransactionItem> items);
  void AddItem(const domain::TransactionItem& item);
  void RemoveItem(std::size_t position);
  QPushButton* AddButton() const { return add_; }
  ItemRows* Rows() const { return rows_; }

 private:
  void ShowAddItemDialog();
  void RefreshList();

  std::vector<domain::TransactionItem> items_;
  std::int64_t default_tax_rate_;
  QPointer<QWidget> window_;
  OnUpdate on_update_;
  ItemRows* rows_;
  QPushButton* add_;
};

}  // namespace sorlen::ui::components::transaction
