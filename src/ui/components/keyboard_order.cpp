#include "ui/components/keyboard_order.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <utility>

namespace sorlen::ui::components {

namespace {

bool TakesTabFocus(const QWidget* widget) { return (widget->focusPolicy() & Qt::TabFocus) != 0; }

// A widget that lends its focus to a part of it (a tab container to its bar, a date to its
// entry). Tab stops at it too, wherever it joined the window, so it is placed right before its
// parts.
bool LendsFocus(const QWidget* widget) {
  const QWidget* proxy = widget->focusProxy();
  return proxy != nullptr && widget->isAncestorOf(proxy);
}

void CollectWidget(QWidget* widget, QList<QWidget*>& order);

bool BarAfterPages(const QTabWidget* tabs) {
  return tabs->tabPosition() == QTabWidget::South || tabs->tabPosition() == QTabWidget::East;
}

// A grid's items sorted by row, then column: the order in which they are seen.
QList<QLayoutItem*> GridItems(QGridLayout* grid) {
  QList<std::pair<std::pair<int, int>, QLayoutItem*>> cells;
  for (int i = 0; i < grid->count(); ++i) {
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(i, &row, &column, &rows, &columns);
    cells.push_back({{row, column}, grid->itemAt(i)});
  }
  std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<QLayoutItem*> items;
  for (const auto& cell : cells) items.push_back(cell.second);
  return items;
}

QList<QLayoutItem*> FormItems(QFormLayout* form) {
  QList<QLayoutItem*> items;
  for (int row = 0; row < form->rowCount(); ++row) {
    for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole}) {
      if (QLayoutItem* item = form->itemAt(row, role)) items.push_back(item);
    }
  }
  return items;
}

void CollectLayout(QLayout* layout, QList<QWidget*>& order) {
  QList<QLayoutItem*> items;
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    items = GridItems(grid);
  } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    items = FormItems(form);
  } else {
    for (int i = 0; i < layout->count(); ++i) items.push_back(layout->itemAt(i));
  }
  for (QLayoutItem* item : items) {
    if (QWidget* widget = item->widget()) {
      CollectWidget(widget, order);
    } else if (QLayout* inner = item->layout()) {
      CollectLayout(inner, order);
    }
  }
}

void CollectWidget(QWidget* widget, QList<QWidget*>& order) {
  if (widget->isWindow()) return;
  if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    // The bar comes where it is seen: before its pages, or after them.
    if (BarAfterPages(tabs)) {
      for (int page = 0; page < tabs->count(); ++page) CollectWidget(tabs->widget(page), order);
      order.push_back(tabs->tabBar());
      return;
    }
    if (LendsFocus(tabs)) order.push_back(tabs);
    order.push_back(tabs->tabBar());
    for (int page = 0; page < tabs->count(); ++page) CollectWidget(tabs->widget(page), order);
    return;
  }
  if (LendsFocus(widget)) order.push_back(widget);
  if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
    if (scroll->widget() != nullptr) CollectWidget(scroll->widget(), order);
    return;
  }
  if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
    for (int page = 0; page < stack->count(); ++page) CollectWidget(stack->widget(page), order);
    return;
  }
  // A widget that takes the focus itself (an entry, a list) keeps its inner parts to itself.
  if (TakesTabFocus(widget) && !LendsFocus(widget)) {
    order.push_back(widget);
    return;
  }
  if (widget->layout() != nullptr) {
    CollectLayout(widget->layout(), order);
    return;
  }
  for (QObject* child : widget->children()) {
    if (auto* inner = qobject_cast<QWidget*>(child)) CollectWidget(inner, order);
  }
}

QList<QWidget*> VisualOrder(QWidget* root) {
  QList<QWidget*> order;
  if (root->layout() != nullptr) {
    CollectLayout(root->layout(), order);
  } else {
    for (QObject* child : root->children()) {
      if (auto* inner = qobject_cast<QWidget*>(child)) CollectWidget(inner, order);
    }
  }
  return order;
}

bool TakesInput(const QWidget* widget) {
  if (auto* entry = qobject_cast<const QLineEdit*>(widget)) return !entry->isReadOnly();
  if (auto* text = qobject_cast<const QPlainTextEdit*>(widget)) return !text->isReadOnly();
  if (auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
  if (qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QAbstractSpinBox*>(widget) != nullptr) {
    return true;
  }
  auto* button = qobject_cast<const QAbstractButton*>(widget);
  return button != nullptr && button->isCheckable();
}

}  // namespace

void FollowVisualOrder(QWidget* root) {
  // A container whose bar follows its pages would stand before them and send Tab from above
  // the pages straight to the bar: it lends nothing and the bar keeps its own place.
  for (auto* tabs : root->findChildren<QTabWidget*>()) {
    if (!BarAfterPages(tabs)) continue;
    tabs->setFocusProxy(nullptr);
    tabs->setFocusPolicy(Qt::NoFocus);
  }
  const QList<QWidget*> order = VisualOrder(root);
  // The toolkit moves a widget that lends its focus together with its parts, and places none
  // without a focus policy: for the ordering it lends nothing and takes Tab itself.
  struct Lender {
    QWidget* widget;
    QWidget* proxy;
    Qt::FocusPolicy policy;
  };
  QList<Lender> lenders;
  for (QWidget* widget : order) {
    if (!LendsFocus(widget)) continue;
    lenders.push_back({widget, widget->focusProxy(), widget->focusPolicy()});
    widget->setFocusProxy(nullptr);
    if (!TakesTabFocus(widget)) widget->setFocusPolicy(Qt::TabFocus);
  }
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  for (const Lender& lender : lenders) {
    lender.widget->setFocusPolicy(lender.policy);
    lender.widget->setFocusProxy(lender.proxy);
  }
}

QWidget* FirstField(QWidget* root) {
  for (QWidget* widget : VisualOrder(root)) {
    if (TakesInput(widget) && widget->isEnabled() && widget->isVisibleTo(root)) return widget;
  }
  return nullptr;
}

QWidget* FocusableIn(QWidget* field) {
  if (TakesTabFocus(field)) return field;
  QList<QWidget*> order;
  CollectWidget(field, order);
  for (QWidget* widget : order) {
    if (widget->isEnabled()) return widget;
  }
  return nullptr;
}

void RevealInTabs(QWidget* widget) {
  for (QWidget* page = widget; page != nullptr; page = page->parentWidget()) {
    QWidget* stack = page->parentWidget();
    auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs != nullptr && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
  }
}

void SubmitOnEnter(QWidget* root, QPushButton* confirm) {
  for (QLineEdit* entry : root->findChildren<QLineEdit*>()) {
    QObject::connect(entry, &QLineEdit::returnPressed, confirm, [confirm] {
      if (confirm->isEnabled() && confirm->isVisible()) confirm->click();
    });
  }
}

}  // namespace sorlen::ui::components
