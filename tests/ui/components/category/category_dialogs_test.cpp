/*
 * Pins the category dialogs: which type and budget a form yields, when the budget field shows, and
 * what create, edit and delete store or refuse. The rule tests call the functions directly; the
 * fixture tests open dialogs on a SQL database, type by object name, click, and wait for the
 * recorded messages. The type drives the rest of the form, because choosing "Ingreso" hides and
 * clears the budget. The reload counter runs on through a whole test, while the messages are
 * cleared between steps.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/components/category/add_category_dialog.h"
#include "ui/components/category/category_form.h"
#include "ui/components/category/delete_category_dialog.h"
#include "ui/components/category/edit_category_dialog.h"
#include "ui/components/dialog_fixture.h"

namespace sorlen::ui::components::category {
namespace {

using testing::WaitUntil;

// Both functions compare with exactly "Egreso". Anything else counts as income without a budget,
// including "Ajuste", although rows of that type exist in the database.
TEST(CategoryFormRulesTest, TypeAndBudgetFollowTheExactTexts) {
  const struct {
    const char* text;
    const char* type;
    bool budget;
  } cases[] = {{"Egreso", "Egreso", true},    {"Ingreso", "Ingreso", false}, {"egreso", "Ingreso", false},
               {"Egreso ", "Ingreso", false}, {"Ajuste", "Ingreso", false},  {"", "Ingreso", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(CategoryTypeFor(QString::fromUtf8(c.text)), c.type) << c.text;
    EXPECT_EQ(ShowsBudget(QString::fromUtf8(c.text)), c.budget) << c.text;
  }
}

// An empty text and an unreadable one both give no budget, so the caller cannot tell them apart;
// refusing bad input is left to the form. A negative amount passes here.
TEST(CategoryFormRulesTest, BudgetsAreExactDecimalsOrNone) {
  const struct {
    const char* text;
    // Trailing zeros are dropped and exponents written out: "150.50" becomes 150.5 and "1e2"
    // becomes 100.
    const char* want;  // nullptr: no budget
  } cases[] = {{"", nullptr}, {"250", "250"}, {"150.50", "150.5"}, {"1e2", "100"}, {"Inf", nullptr},
               {"12,5", nullptr}, {"-3.25", "-3.25"}};
  for (const auto& c : cases) {
    const auto budget = BudgetFrom(QString::fromUtf8(c.text));
    // Stops at a mismatch, so the text is compared only where a budget is expected and present.
    ASSERT_EQ(budget.has_value(), c.want != nullptr) << c.text;
    if (budget) {
      EXPECT_EQ(budget->ToString(), c.want) << c.text;
    }
  }
  EXPECT_EQ(BudgetText(base::Decimal::Parse("150.50")), QStringLiteral("150.5"));
  EXPECT_EQ(BudgetText(base::Decimal::Parse("200.00")), QStringLiteral("200"));
  EXPECT_EQ(BudgetText(std::nullopt), QString());

  // A lower-case "egreso" separates the two results: the message repeats it as typed, while the
  // record gets "Ingreso".
  const CategoryInput typed{.name = QStringLiteral("Luz"), .type = QStringLiteral("egreso"), .budget = {}};
  EXPECT_EQ(CreatedText(typed), QStringLiteral("Categoria: Luz \nTipo: egreso\nCreada!"));
  const domain::Category changed = ChangedCategory(4, typed);
  EXPECT_EQ(changed.ID, 4);
  EXPECT_EQ(changed.Type, "Ingreso");
  EXPECT_FALSE(changed.MonthlyBudget.has_value());
  // All three texts put a blank line before the cause and start in lower case; the dialogs show
  // them with a capital.
  const base::Error error("falló");
  EXPECT_EQ(CreateFailureText(error), QStringLiteral("error al crear la categoria\n\nfalló"));
  EXPECT_EQ(LoadFailureText(error), QStringLiteral("error al editar la categoria\n\nfalló"));
  EXPECT_EQ(DeleteFailureText(error), QStringLiteral("error al eliminar la categoria. Intente otra vez\n\nfalló"));
}

class CategoryDialogsTest : public testing::DialogTest {
 protected:
  // The budget goes into the statement without quotes, so callers pass either a number or the word
  // NULL for none.
  std::string InsertCategory(const std::string& name, const std::string& type, const std::string& budget) {
    return Scalar("INSERT INTO categories (name, type, monthly_budget, created_at, updated_at) VALUES ('" + name +
                  "', '" + type + "', " + budget + ", now(), now()) RETURNING id");
  }

  // Gives type and budget as one text, such as "Egreso|250.50". Without coalesce a missing budget
  // would turn the whole joined text into NULL.
  std::string Stored(const std::string& name) {
    return Scalar("SELECT type || '|' || coalesce(monthly_budget::text, 'none') FROM categories WHERE name = '" +
                  name + "'");
  }

  FormDialog* OpenAddForm() {
    NewAddCategoryDialog(&window_, loggers_.error, ui_.services.CatService, Reload())->Show();
    return WaitForForm();
  }

  // Only for ids that exist: it waits for the form, and a failed load opens none.
  FormDialog* OpenEditForm(const std::string& id) {
    NewEditCategoryDialog(&window_, loggers_.error, ui_.services.CatService, Reload(), std::stoll(id))->Show();
    return WaitForForm();
  }

  // Asks whether the field would show inside the form, whatever the state of the form itself on
  // screen.
  static bool BudgetShown(QWidget* form) { return Field(form, "categoryBudget")->isVisibleTo(form); }

  // The label is found by its text. A missing label gives false, so the check fails for a removed
  // label as well as for a hidden one.
  static bool BudgetLabelShown(QWidget* form) {
    for (QLabel* label : form->findChildren<QLabel*>()) {
      if (label->text() == QStringLiteral("Presupuesto Mensual (Opcional)")) return label->isVisibleTo(form);
    }
    return false;
  }
};

// Walks one form through types, budgets and names, then saves it as income to show that the hidden
// budget is not stored.
TEST_F(CategoryDialogsTest, TheBudgetShowsOnlyForEgresoWhileItsLabelStays) {
  FormDialog* form = OpenAddForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Crear Categoria"));
  EXPECT_EQ(form->size(), QSize(550, 300));
  EXPECT_EQ(Text(form, "categoryType"), QStringLiteral("Ingreso"));
  EXPECT_FALSE(BudgetShown(form));
  EXPECT_FALSE(form->ConfirmButton()->isEnabled()) << "the name is empty";
  Screen(form, QStringLiteral("category_create_ingreso"));

  // Texts that are not among the choices leave the last one selected, here "Ingreso", so the
  // budget stays hidden. The list ends with "Egreso" because the budget checks below need the
  // field.
  const struct {
    const char* type;
    bool shown;
  } types[] = {{"Egreso", true}, {"Ingreso", false}, {"egreso", false}, {"Ajuste", false}, {"", false},
               {"Egreso", true}};
  for (const auto& t : types) {
    Type(form, "categoryType", QString::fromUtf8(t.type));
    EXPECT_EQ(BudgetShown(form), t.shown) << t.type;
    EXPECT_TRUE(BudgetLabelShown(form)) << t.type;
  }

  Type(form, "categoryName", QStringLiteral("Luz"));
  // Unlike an account's opening balance, the budget may stay empty. What is typed must be a finite
  // number that fits: 1e3 passes, 1e13 and 1e309 do not.
  const struct {
    const char* budget;
    bool enabled;
  } budgets[] = {{"", true},     {"250", true},   {"12,5", false}, {"NaN", false},
                 {"inf", false},  {"1e3", true},   {"1e309", false}, {"1e13", false}};
  for (const auto& b : budgets) {
    Type(form, "categoryBudget", QString::fromUtf8(b.budget));
    EXPECT_EQ(form->ConfirmButton()->isEnabled(), b.enabled) << b.budget;
  }
  // The budget was left at a refused value, so the button would be off anyway; the valid name and
  // budget that follow set the form right again.
  Type(form, "categoryName", QStringLiteral("Lu"));
  EXPECT_FALSE(form->ConfirmButton()->isEnabled()) << "two letters";
  Type(form, "categoryName", QStringLiteral("Luz"));
  Type(form, "categoryBudget", QStringLiteral("250"));
  Screen(form, QStringLiteral("category_create_egreso"));

  // Back to income: the budget is cleared, so it is not saved.
  Type(form, "categoryType", QStringLiteral("Ingreso"));
  // The 250 typed under "Egreso" must be gone from the field itself, not merely out of sight.
  EXPECT_EQ(Text(form, "categoryBudget"), QString());
  form->ConfirmButton()->click();
  ASSERT_TRUE(WaitForMessages());
  EXPECT_EQ(LastMessage(), QStringLiteral("Categoria Creada|Categoria: Luz \nTipo: Ingreso\nCreada!"));
  EXPECT_EQ(Stored("Luz"), "Ingreso|none");
  ASSERT_TRUE(WaitUntil([&] { return reloads_ == 1; }));
  EXPECT_EQ(reloads_on_ui_thread_, 0);
}

// Saves three categories and then repeats the first name, each time through a new form.
TEST_F(CategoryDialogsTest, CreateSavesWhatTheFormShowsOrTheServicesRefusal) {
  struct Case {
    const char* name;
    const char* type;
    const char* budget;
    const char* message;
    const char* stored;
  };
  // The last case depends on the first: "Arriendo" must already exist. Its expected row is still
  // the first one, Egreso with 250.50, so the refused save has not overwritten it.
  const Case cases[] = {
      {"Arriendo", "Egreso", "250.5", "Categoria Creada|Categoria: Arriendo \nTipo: Egreso\nCreada!", "Egreso|250.50"},
      {"Agua", "Egreso", "", "Categoria Creada|Categoria: Agua \nTipo: Egreso\nCreada!", "Egreso|none"},
      // The type is a fixed choice: a text that is none of them leaves "Ingreso".
      {"Ventas", "egreso", "", "Categoria Creada|Categoria: Ventas \nTipo: Ingreso\nCreada!", "Ingreso|none"},
      {"Arriendo", "Ingreso", "",
       "Error|Error al crear la categoria\n\nya existe una categoria con el mismo nombre ingresado", "Egreso|250.50"},
  };
  for (const Case& c : cases) {
    presenter_->seen.clear();
    FormDialog* form = OpenAddForm();
    ASSERT_NE(form, nullptr) << c.name;
    Type(form, "categoryName", QString::fromUtf8(c.name));
    // The type is set before the budget, since choosing "Ingreso" clears whatever the budget field
    // holds.
    Type(form, "categoryType", QString::fromUtf8(c.type));
    Type(form, "categoryBudget", QString::fromUtf8(c.budget));
    form->ConfirmButton()->click();
    ASSERT_TRUE(WaitForMessages()) << c.name;
    EXPECT_EQ(LastMessage(), QString::fromUtf8(c.message)) << c.name;
    EXPECT_EQ(Stored(c.name), c.stored) << c.name;
  }
  // Four saves but three reloads, as the refused one triggers none.
  ASSERT_TRUE(WaitUntil([&] { return reloads_ == 3; }));
}

// Opens an expense, an income and a system row without saving, and then goes through a good save,
// a refused one and a failed load.
TEST_F(CategoryDialogsTest, EditShowsTheStoredBudgetAndClearingItRemovesIt) {
  const std::string luz = InsertCategory("Luz", "Egreso", "150.50");
  const std::string sueldo = InsertCategory("Sueldo", "Ingreso", "NULL");
  // This test does not insert an "Ajuste" row, it relies on one being in the database already; the
  // assertion further down stops the test if there is none.
  const std::string system = Scalar("SELECT id FROM categories WHERE type = 'Ajuste' LIMIT 1");

  struct Case {
    const char* what;
    std::string id;
    const char* type;
    bool budget_shown;
    const char* budget;
  };
  // The stored 150.50 is shown as 150.5, since the form uses the shortened decimal text.
  const Case cases[] = {
      {"expense with a budget", luz, "Egreso", true, "150.5"},
      {"income", sueldo, "Ingreso", false, ""},
  };
  for (const Case& c : cases) {
    FormDialog* form = OpenEditForm(c.id);
    ASSERT_NE(form, nullptr) << c.what;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Editar Categoría"));
    EXPECT_EQ(form->size(), QSize(550, 300));
    EXPECT_EQ(Text(form, "categoryType"), QString::fromUtf8(c.type)) << c.what;
    EXPECT_EQ(BudgetShown(form), c.budget_shown) << c.what;
    EXPECT_EQ(Text(form, "categoryBudget"), QString::fromUtf8(c.budget)) << c.what;
    EXPECT_TRUE(form->ConfirmButton()->isEnabled()) << c.what;
    if (c.budget_shown) {
      Screen(form, QStringLiteral("category_edit_egreso"));
    }
    // Each form is closed before the next one opens, so the lookup cannot mix them up.
    form->CancelButton()->click();
    testing::Settle();
  }

  // A system row opens without breaking; the view keeps its buttons disabled anyway.
  ASSERT_FALSE(system.empty());
  {
    FormDialog* form = OpenEditForm(system);
    ASSERT_NE(form, nullptr);
    // The form shows the stored type as it is, although CategoryTypeFor would turn it into
    // "Ingreso". The form is cancelled, so the row keeps its type.
    EXPECT_EQ(Text(form, "categoryType"), QStringLiteral("Ajuste"));
    EXPECT_FALSE(BudgetShown(form));
    form->CancelButton()->click();
    testing::Settle();
  }
  EXPECT_TRUE(presenter_->seen.empty()) << "Cancelar calls nothing";

  FormDialog* form = OpenEditForm(luz);
  ASSERT_NE(form, nullptr);
  // An emptied budget has to be stored as none; keeping the old 150.50 would be the easy mistake.
  // The row is read back under its new name.
  Type(form, "categoryBudget", QString());
  Type(form, "categoryName", QStringLiteral("Energía"));
  form->ConfirmButton()->click();
  ASSERT_TRUE(WaitForMessages());
  EXPECT_EQ(LastMessage(), QStringLiteral("Éxito|Los cambios han sido guardados."));
  EXPECT_EQ(Stored("Energía"), "Egreso|none");
  ASSERT_TRUE(WaitUntil([&] { return reloads_ == 1; }));

  // Another category's name: the service's words alone.
  presenter_->seen.clear();
  // The row is now called "Energía". Renaming it to "Sueldo" meets the income row inserted at the
  // start.
  form = OpenEditForm(luz);
  ASSERT_NE(form, nullptr);
  Type(form, "categoryName", QStringLiteral("Sueldo"));
  form->ConfirmButton()->click();
  ASSERT_TRUE(WaitForMessages());
  EXPECT_EQ(presenter_->Errors(),
            std::vector<QString>{QStringLiteral("Ya existe otra categoria con el mismo nombre ingresado")});
  FormDialog* back = presenter_->OpenDialog<FormDialog>();
  EXPECT_EQ(back, form) << "a refusal brings the same form back";
  if (back != nullptr) back->reject();
  // Deferred deletes wait for the event loop, so they are carried out here. Otherwise the rejected
  // form could linger and spoil the later check that no form is open.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  presenter_->seen.clear();
  // Calls the dialog directly and not through OpenEditForm, which would wait for a form that never
  // comes.
  NewEditCategoryDialog(&window_, loggers_.error, ui_.services.CatService, Reload(), 987654)->Show();
  ASSERT_TRUE(WaitForMessages());
  ASSERT_EQ(presenter_->Errors().size(), 1u);
  EXPECT_EQ(presenter_->Errors()[0],
            QStringLiteral("Error al editar la categoria\n\nel registro ya no existe (otro usuario pudo haberlo "
                           "eliminado); actualice la lista"));
  EXPECT_EQ(presenter_->OpenDialog<FormDialog>(), nullptr);
  testing::Settle(200);
  // Only the one good save reloaded; the refusal and the failed load added nothing, even after the
  // wait.
  EXPECT_EQ(reloads_, 1);
}

// Same course as for accounts: decline, be refused, then delete, on two categories of its own.
TEST_F(CategoryDialogsTest, DeleteRefusesACategoryWithTransactions) {
  const std::string idle = InsertCategory("Vacía", "Egreso", "NULL");
  const std::string busy = InsertCategory("Usada", "Ingreso", "NULL");
  // The transaction needs an account. This is the one inserted here, and the next statement takes
  // its id by selecting from the table.
  Scalar("INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) "
         "VALUES ('Caja', 'Ahorros', 0, now(), now())");
  Scalar("INSERT INTO transactions (amount, account_id, category_id, created_at, updated_at, transaction_number) "
         "SELECT 5, id, " + busy + ", now(), now(), 'ING-202501-0001' FROM accounts");

  struct Case {
    const char* what;
    std::string id;
    bool yes;
    std::vector<QString> errors;
    const char* left;  // of the two
    int reloads;
  };
  // The idle category is declined first and deleted last, because the cases share one database.
  // The reload numbers are totals over the loop.
  const Case cases[] = {
      {"declined", idle, false, {}, "Usada,Vacía", 0},
      {"with transactions", busy, true,
       {QStringLiteral("Error al eliminar la categoria. Intente otra vez\n\n"
                       "no se puede eliminar la categoría porque tiene transacciones registradas")},
       "Usada,Vacía", 0},
      {"deleted", idle, true, {}, "Usada", 1},
  };
  for (const Case& c : cases) {
    presenter_->seen.clear();
    // Set before Show(), as the confirmation takes its answer during that call.
    presenter_->answers = {c.yes};
    NewDeleteCategoryDialog(&window_, loggers_.error, ui_.services.CatService, Reload(), std::stoll(c.id))->Show();
    ASSERT_FALSE(presenter_->seen.empty()) << c.what;
    EXPECT_EQ(presenter_->seen[0].title, QStringLiteral("Confirmar Eliminación"));
    EXPECT_EQ(presenter_->seen[0].default_answer, QStringLiteral("No")) << "Enter keeps the category";
    EXPECT_EQ(presenter_->seen[0].text,
              QStringLiteral("¿Está seguro de que desea eliminar la categoria? Esta acción no se puede deshacer.\n"));
    // Waits for three things at once: the busy dialog closed, the confirmation plus the expected
    // errors seen, and the reload total reached. A declined delete meets them all straight away.
    ASSERT_TRUE(WaitUntil([&] {
      return presenter_->OpenDialog<BusyDialog>() == nullptr && presenter_->seen.size() == 1 + c.errors.size() &&
             reloads_ == c.reloads;
    })) << c.what;
    EXPECT_EQ(presenter_->Errors(), c.errors) << c.what;
    // The table also holds categories this test did not insert, so the query is limited to its own
    // two names.
    EXPECT_EQ(Scalar("SELECT string_agg(name, ',' ORDER BY name) FROM categories WHERE name IN ('Usada', 'Vacía')"),
              c.left)
        << c.what;
  }
}

}  // namespace
}  // namespace sorlen::ui::components::category
