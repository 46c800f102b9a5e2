// The main window: the "Sesión" menu, the collapsible sidebar with the entries of the user's
// role and the theme switch, and the selected view.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/app_resources.h"
#include "ui/app_theme.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/importance.h"
#include "ui/components/pagination.h"
#include "ui/components/screen_fit.h"
#include "ui/components/ui_thread.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

// Time between hiding the old window in logout() and closing it, which also deletes it.
constexpr std::chrono::milliseconds kCloseDelay{100};

// The role must match one of the names exactly, case included. With no user logged in the answer
// is false, so role-bound entries stay hidden.
bool IsRole(const std::optional<domain::User>& user, std::initializer_list<const char*> roles) {
  if (!user) return false;
  for (const char* role : roles) {
    if (user->Role == role) return true;
  }
  return false;
}

// Shows what a click leads to, not the present state: under the light variant the button carries
// the dark icon, otherwise the light one.
QIcon ThemeActionIcon() {
  return GetCurrentVariant() == kLightVariant ? Resources().ThemeActionDark.Icon() : Resources().ThemeActionLight.Icon();
}

// Installed beside the program; the build puts it in the same place.
QUrl UserManualUrl() {
  return QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("manual/index.html")));
}

// Wide enough for the longest title beside its icon, with the style's item margins and room
// for a scroll bar, so no title is cut at any window width.
int WidestEntryWidth(const QListWidget& list) {
  int widest = 0;
  for (int row = 0; row < list.count(); ++row) {
    widest = std::max(widest, list.fontMetrics().horizontalAdvance(list.item(row)->text()));
  }
  const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  // Example: a longest title of 150 px, a 22 px icon, a focus margin of 2 (so margin is 3),
  // spacing 2, no frame and a 16 px scroll bar give 150 + 22 + 12 + 4 + 0 + 16 = 204.
  return widest + list.iconSize().width() + 4 * margin + 2 * list.spacing() + 2 * list.frameWidth() +
         list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
}

}  // namespace

// Builds the window without a parent, so nothing else frees it: WA_DeleteOnClose makes close() the
// end of its life, which logout() relies on. Building the sidebar already selects the first entry
// and so builds its view and starts its loads, all before the window is shown.
void UI::openMainWindow() {
  auto* window = new QWidget();
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral("Sorlen"));
  window->setObjectName(QStringLiteral("mainWindow"));
  // Set before makeSidebarLayout(), because that call runs selectNavItem() for the first entry and
  // the code reached from there may already want the main window.
  mainWindow = window;

  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* menus = new QMenuBar(window);
  QMenu* session = menus->addMenu(QStringLiteral("Sesión"));
  session->setObjectName(QStringLiteral("sessionMenu"));
  // The window is the context object of both menu connections, so they end with it and the
  // captured pointer is not used after its deletion.
  connect(session->addAction(QStringLiteral("Manual de Usuario")), &QAction::triggered, window,
          [this, window] { openUserManual(window); });
  session->addSeparator();
  connect(session->addAction(QStringLiteral("Cerrar Sesión")), &QAction::triggered, window, [this] { logout(); });
  layout->setMenuBar(menus);
  layout->addWidget(makeSidebarLayout());

  window->resize(1280, 720);
  components::CentreOnScreen(window);
  window->show();
  startBackgroundTasks();
}

void UI::openUserManual(QWidget* window) {
  const QUrl manual = UserManualUrl();
  // When the openUrl member holds a function it replaces the desktop's own opener. Either one
  // returns true when the manual was opened, and then there is nothing left to report.
  if (openUrl ? openUrl(manual) : QDesktopServices::openUrl(manual)) return;
  errorLogger->Printf("Could not open the user manual: %s", manual.toString().toStdString());
  // Without a browser the person can still open the file by hand.
  components::ShowInformation(window, QStringLiteral("Manual de Usuario"),
                              QStringLiteral("No se pudo abrir un navegador. El manual de usuario está en:\n%1\n"
                                             "Ábralo con un navegador web.")
                                  .arg(QDir::toNativeSeparators(manual.toLocalFile())));
}

// Drops the user and the cached views, resets the session state, opens the login window, and only
// then hides the old window and closes it a little later. The cache holds guarded pointers, so
// clearing it deletes no widget: the views still belong to the old window.
void UI::logout() {
  // Taken before openLoginWindow(), so the rest of the function and the timer keep to this window
  // whatever mainWindow points at afterwards.
  QPointer<QWidget> old = mainWindow;
  currentUser.reset();
  viewCache.clear();
  clearSession();
  openLoginWindow();
  if (!old) return;
  old->hide();
  // The lambda holds a guarded pointer because the window may be destroyed by other means within
  // the delay; it is then null and close() is skipped.
  QTimer::singleShot(kCloseDelay, this, [old] {
    if (old) old->close();
  });
}

// The next login starts as the first one did: views built anew, with empty searches and
// filters and no rows, and no answer of a load this session started reaches them. The old
// window's widgets stay alive until it closes, so nothing may still point at them.
void UI::clearSession() {
  loads.InvalidateAll();
  accountSelector.clear();
  transactionList.clear();
  transactionModel.clear();
  transactionPaginator.clear();
  transactionSearchBar.clear();
  accountList.clear();
  addAccountButton.clear();
  categoryList.clear();
  categoryPaginator.clear();
  taxPayerList.clear();
  taxPayerPaginator.clear();
  userList.clear();
  summaryDateRangeSelect.clear();
  summaryStartDateEntry.clear();
  summaryEndDateEntry.clear();
  summaryAccountSelect.clear();
  summaryTotalIncome.clear();
  summaryTotalExpenses.clear();
  summaryNetProfitLoss.clear();
  summaryChartsContainer.clear();
  summaryBudgetContainer.clear();

  accounts.clear();
  selectedAccountID = 0;
  transactions.reset();
  transactionSearchText.clear();
  currentTransactionFilters = {};
  // An empty Data is also what makes selectNavItem() fetch the categories again when the next
  // session opens "Transacciones".
  categories = {};
  categoryFilter.clear();
  paginatedTaxPayers.reset();
  taxPayerSearchText.clear();
  users.clear();
}

// Picks the entries the user's role allows, then builds the navigation list, the footer buttons
// and the view stack and joins them in a splitter, which the caller must place in a layout.
// Pointers kept in members let collapseSidebar(), expandSidebar() and switchTheme() reach the
// parts later.
QWidget* UI::makeSidebarLayout() {
  // Each entry has a title, an icon, a function that builds its view and an optional role check.
  // An empty check admits everyone. The title is also the key in viewCache and is compared in
  // selectNavItem(), so a renamed entry must be renamed there too.
  const std::vector<NavItem> all = {
      {QStringLiteral("Resumen Financiero"), Resources().NavReports.Icon(), [this] { return makeSummaryTab(); },
       [this] { return IsRole(currentUser, {"Admin", "Supervisor"}); }},
      {QStringLiteral("Transacciones"), Resources().NavTransactions.Icon(), [this] { return makeFinancesTab(); }, {}},
      {QStringLiteral("Cuentas"), Resources().NavAccounts.Icon(), [this] { return makeAccountTab(); }, {}},
      {QStringLiteral("Clientes"), Resources().NavClients.Icon(), [this] { return makeTaxPayerTab(); }, {}},
      {QStringLiteral("Usuarios"), Resources().NavUsers.Icon(), [this] { return makeUserTab(); },
       [this] { return IsRole(currentUser, {"Admin"}); }},
      {QStringLiteral("Configuración SRI"), Resources().NavSettings.Icon(), [this] { return makeSriConfigTab(); },
       [this] { return IsRole(currentUser, {"Admin"}); }},
  };
  // Rebuilt for each window, since another user may have logged in. List rows are added from this
  // vector in the same order, so a row number is directly an index into it; keep the two in step.
  visibleItems.clear();
  for (const NavItem& item : all) {
    if (!item.RoleCheck || item.RoleCheck()) visibleItems.push_back(item);
  }

  auto* stack = new QStackedWidget();
  // Must be set before a row is selected: selectNavItem() returns at once while content is null.
  content = stack;

  auto* list = new QListWidget();
  list->setObjectName(QStringLiteral("navigation"));
  list->setIconSize(QSize(22, 22));
  list->setFrameShape(QFrame::NoFrame);
  list->setSpacing(2);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setTextElideMode(Qt::ElideRight);
  for (const NavItem& item : visibleItems) list->addItem(new QListWidgetItem(item.Icon, item.Title));
  // Measured only after the icon size, spacing, frame and entries are set, because
  // WidestEntryWidth() reads all of them from the list.
  list->setMinimumWidth(WidestEntryWidth(*list));
  navList = list;
  // Connected before setCurrentRow(0) below, whose signal opens the first view.
  connect(list, &QListWidget::currentRowChanged, this, [this](int row) { selectNavItem(row); });

  auto* collapse = new QToolButton();
  collapse->setObjectName(QStringLiteral("collapseSidebar"));
  collapse->setIcon(ToolkitIcon(QStringLiteral("arrowBack")));
  collapse->setAutoRaise(true);
  collapse->setToolTip(QStringLiteral("Ocultar menú"));
  auto* expand = new QToolButton();
  expand->setObjectName(QStringLiteral("expandSidebar"));
  expand->setIcon(ToolkitIcon(QStringLiteral("menu")));
  expand->setAutoRaise(true);
  expand->setToolTip(QStringLiteral("Mostrar menú"));
  // Offered only while the sidebar is collapsed; collapseSidebar() shows it and expandSidebar()
  // hides it again.
  expand->hide();
  expandButton = expand;
  auto* theme = new QToolButton();
  theme->setObjectName(QStringLiteral("themeSwitch"));
  theme->setIcon(ThemeActionIcon());
  theme->setIconSize(QSize(22, 22));
  components::SetImportance(theme, components::Importance::kLow);
  theme->setToolTip(QStringLiteral("Cambiar tema"));
  themeButton = theme;
  connect(collapse, &QToolButton::clicked, this, [this] { collapseSidebar(); });
  connect(expand, &QToolButton::clicked, this, [this] { expandSidebar(); });
  connect(theme, &QToolButton::clicked, this, [this] { switchTheme(); });

  auto* side = new QWidget();
  side->setObjectName(QStringLiteral("sidebar"));
  auto* side_layout = new QVBoxLayout(side);
  side_layout->setContentsMargins(8, 10, 8, 8);
  auto* menu_title = new QLabel(QStringLiteral("Menú"), side);
  QFont bold = menu_title->font();
  bold.setBold(true);
  menu_title->setFont(bold);
  menu_title->setContentsMargins(6, 0, 0, 4);
  side_layout->addWidget(menu_title);
  side_layout->addWidget(list, 1);
  auto* footer = new QHBoxLayout();
  footer->addWidget(theme);
  footer->addStretch(1);
  footer->addWidget(collapse);
  side_layout->addLayout(footer);
  sidebar = side;

  auto* right = new QWidget();
  auto* right_layout = new QHBoxLayout(right);
  right_layout->setContentsMargins(0, 0, 0, 0);
  auto* expand_column = new QVBoxLayout();
  expand_column->addWidget(expand);
  expand_column->addStretch(1);
  right_layout->addLayout(expand_column);
  right_layout->addWidget(stack, 1);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setObjectName(QStringLiteral("mainSplit"));
  splitter->addWidget(side);
  splitter->addWidget(right);
  // The view pane cannot be dragged down to nothing, and through the stretch factor it takes the
  // extra width when the window grows.
  splitter->setCollapsible(1, false);
  splitter->setStretchFactor(1, 1);
  const int width = 1280;
  // Splits the window's initial width of 1280. A share of 0.25, for instance, would give 320 and
  // 960. lastOffset starts with the same share, so expanding has a value to restore.
  splitter->setSizes({static_cast<int>(width * kSidebarShare), static_cast<int>(width * (1 - kSidebarShare))});
  split = splitter;
  lastOffset = kSidebarShare;

  // Fires currentRowChanged, so the first permitted view is built here: the summary for Admin and
  // Supervisor, "Transacciones" for other roles.
  if (!visibleItems.empty()) list->setCurrentRow(0);
  return splitter;
}

// Shows the view of a row, building it on the first visit and reusing it afterwards. The list
// reports row -1 when it has no current entry, which the range check ignores.
void UI::selectNavItem(int row) {
  if (row < 0 || row >= static_cast<int>(visibleItems.size()) || !content) return;
  const NavItem& item = visibleItems[static_cast<size_t>(row)];
  // Looking up a title not seen yet inserts a null pointer, and a view that was deleted reads as
  // null too; both cases lead to building it below.
  QPointer<QWidget>& view = viewCache[item.Title];
  if (!view) {
    view = item.View();
    content->addWidget(view);
  }
  content->setCurrentWidget(view);

  // The loads start on every selection, also for a cached view, and after the view has been built
  // and made current. The SRI settings entry starts none here.
  if (item.Title == QStringLiteral("Resumen Financiero")) loadAccountsForSummary();
  if (item.Title == QStringLiteral("Transacciones")) {
    loadAccountsForTx();
    // Categories are the exception: they are fetched only while none are held. Without a paginator
    // the page size is 10.
    if (categories.Data.empty()) loadCategories(1, categoryPaginator ? categoryPaginator->GetPageSize() : 10);
  }
  if (item.Title == QStringLiteral("Cuentas")) loadAccounts();
  if (item.Title == QStringLiteral("Clientes")) loadTaxPayers(1);
  if (item.Title == QStringLiteral("Usuarios")) loadUsers();
}

void UI::collapseSidebar() {
  if (!split || !sidebar) return;
  const QList<int> sizes = split->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // Remembers the sidebar's share rather than its pixels, so it still fits after the window is
  // resized: 256 of 1280 is stored as 0.2. A sidebar already at width 0 leaves the earlier share
  // in place.
  if (sizes.value(0) > 0 && total > 0) lastOffset = static_cast<double>(sizes.value(0)) / total;
  sidebar->hide();
  split->setSizes({0, total});
  expandButton->show();
}

void UI::expandSidebar() {
  if (!split || !sidebar) return;
  const QList<int> sizes = split->sizes();
  const int total = std::max(sizes.value(0) + sizes.value(1), 1);
  sidebar->show();
  // Applies the remembered share to the present width: 0.2 of 1000 gives 200 and 800. The casts
  // cut off fractions of a pixel.
  split->setSizes({static_cast<int>(total * lastOffset), static_cast<int>(total * (1 - lastOffset))});
  expandButton->hide();
}

void UI::switchTheme() {
  const int next = GetCurrentVariant() == kLightVariant ? kDarkVariant : kLightVariant;
  ApplyTheme(*app, NewAppTheme(next));
  // Comes after ApplyTheme(), because ThemeActionIcon() chooses by the variant then in force.
  if (themeButton) themeButton->setIcon(ThemeActionIcon());
}

}  // namespace sorlen::ui
