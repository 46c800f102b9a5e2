// The schema the scripts build, checked against the catalogue, and the data moves of upgrades.
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include "db_test_util.h"
#include "infrastructure/database/migration.h"
#include "infrastructure/database/migrator.h"

namespace sorlen::infrastructure::database {
namespace {

using testing::ConnInfoOf;
using testing::QueryText;

// Every column in physical order: table.column type [NOT NULL] [DEFAULT expr].
constexpr const char* kColumns = R"(accounts.id integer NOT NULL DEFAULT nextval('accounts_id_seq'::regclass)
accounts.name character varying(150) NOT NULL DEFAULT ''::character varying
accounts.type character varying(50) NOT NULL DEFAULT ''::character varying
accounts.initial_balance numeric(15,2) NOT NULL
accounts.created_at timestamp with time zone NOT NULL
accounts.updated_at timestamp with time zone NOT NULL
accounts.number character varying(50)
categories.id integer NOT NULL DEFAULT nextval('categories_id_seq'::regclass)
categories.name character varying(150) NOT NULL DEFAULT ''::character varying
categories.created_at timestamp with time zone NOT NULL
categories.updated_at timestamp with time zone NOT NULL
categories.type character varying(50) NOT NULL DEFAULT 'outcome'::character varying
categories.monthly_budget numeric(15,2)
electronic_receipts.id integer NOT NULL DEFAULT nextval('electronic_receipts_id_seq'::regclass)
electronic_receipts.transaction_id integer NOT NULL
electronic_receipts.issuer_id integer NOT NULL
electronic_receipts.tax_payer_id integer NOT NULL
electronic_receipts.access_key character varying(49) NOT NULL
electronic_receipts.receipt_type character varying(2) NOT NULL
electronic_receipts.xml_content text
electronic_receipts.authorization_date timestamp with time zone
electronic_receipts.sri_status character varying(20) NOT NULL DEFAULT 'PENDIENTE'::character varying
electronic_receipts.sri_message text
electronic_receipts.ride_path character varying(512)
electronic_receipts.environment integer NOT NULL
electronic_receipts.created_at timestamp with time zone NOT NULL
electronic_receipts.updated_at timestamp with time zone NOT NULL
electronic_receipts.email_sent boolean DEFAULT false
electronic_receipts.set_aside boolean NOT NULL DEFAULT false
electronic_receipts.last_sent_at timestamp with time zone
emission_points.id integer NOT NULL DEFAULT nextval('emission_points_id_seq'::regclass)
emission_points.issuer_id integer NOT NULL
emission_points.establishment_code character varying(3) NOT NULL
emission_points.emission_point_code character varying(3) NOT NULL
emission_points.receipt_type character varying(2) NOT NULL
emission_points.current_sequence integer NOT NULL DEFAULT 0
emission_points.is_active boolean DEFAULT true
emission_points.created_at timestamp with time zone NOT NULL
emission_points.updated_at timestamp with time zone NOT NULL
emission_points.initial_sequence integer DEFAULT 0
issuers.id integer NOT NULL DEFAULT nextval('issuers_id_seq'::regclass)
issuers.ruc character varying(13) NOT NULL
issuers.business_name character varying(300) NOT NULL
issuers.trade_name character varying(300)
issuers.main_address character varying(500) NOT NULL
issuers.establishment_address character varying(500) NOT NULL
issuers.establishment_code character varying(3) NOT NULL
issuers.emission_point_code character varying(3) NOT NULL
issuers.contribution_class character varying(100)
issuers.withholding_agent character varying(100)
issuers.rimpe_type character varying(100)
issuers.environment integer NOT NULL DEFAULT 1
issuers.signature_path character varying(512) NOT NULL
issuers.logo_path character varying(512)
issuers.is_active boolean DEFAULT true
issuers.created_at timestamp with time zone NOT NULL
issuers.updated_at timestamp with time zone NOT NULL
issuers.smtp_server character varying(255)
issuers.smtp_port integer
issuers.smtp_user character varying(255)
issuers.smtp_password character varying(255)
issuers.smtp_ssl boolean DEFAULT true
issuers.keep_accounting boolean DEFAULT false
issuers.default_tax_rate integer DEFAULT 4
issuers.business_type character varying(100) DEFAULT 'General'::character varying
recurring_transactions.id integer NOT NULL DEFAULT nextval('recurring_transactions_id_seq'::regclass)
recurring_transactions.description character varying(500) NOT NULL
recurring_transactions.amount numeric(15,2) NOT NULL
recurring_transactions.account_id integer NOT NULL
recurring_transactions.category_id integer NOT NULL
recurring_transactions.interval character varying(20) NOT NULL
recurring_transactions.start_date date NOT NULL
recurring_transactions.next_run_date date NOT NULL
recurring_transactions.is_active boolean DEFAULT true
recurring_transactions.created_at timestamp with time zone NOT NULL
recurring_transactions.updated_at timestamp with time zone NOT NULL
reimbursements.id integer NOT NULL DEFAULT nextval('reimbursements_id_seq'::regclass)
reimbursements.transaction_id integer NOT NULL
reimbursements.provider_id_type character varying(2) NOT NULL
reimbursements.provider_id_number character varying(20) NOT NULL
reimbursements.provider_country_code character varying(3) DEFAULT '593'::character varying
reimbursements.provider_type character varying(2) NOT NULL
reimbursements.doc_type character varying(2) DEFAULT '01'::character varying
reimbursements.doc_estab character varying(3) NOT NULL
reimbursements.doc_pto_emi character varying(3) NOT NULL
reimbursements.doc_secuencial character varying(20) NOT NULL
reimbursements.doc_auth_code character varying(49) NOT NULL
reimbursements.issue_date date NOT NULL
reimbursements.tax_base_0 numeric(15,2) DEFAULT 0.00
reimbursements.tax_base_15 numeric(15,2) DEFAULT 0.00
reimbursements.tax_amount numeric(15,2) DEFAULT 0.00
reimbursements.total numeric(15,2) DEFAULT 0.00
reimbursements.created_at timestamp with time zone NOT NULL
reimbursements.updated_at timestamp with time zone NOT NULL
tax_payer_addresses.id integer NOT NULL DEFAULT nextval('tax_payer_addresses_id_seq'::regclass)
tax_payer_addresses.tax_payer_id integer NOT NULL
tax_payer_addresses.alias character varying(150) NOT NULL
tax_payer_addresses.address_line1 character varying(500) NOT NULL
tax_payer_addresses.address_line2 character varying(500)
tax_payer_addresses.phone character varying(20)
tax_payer_addresses.is_default boolean DEFAULT false
tax_payer_addresses.created_at timestamp with time zone NOT NULL DEFAULT now()
tax_payer_addresses.updated_at timestamp with time zone NOT NULL DEFAULT now()
tax_payer_addresses.email_notification character varying(255)
tax_payers.id integer NOT NULL DEFAULT nextval('tax_payers_id_seq'::regclass)
tax_payers.identification character varying(13) NOT NULL
tax_payers.identification_type character varying(2) NOT NULL
tax_payers.name character varying(300) NOT NULL
tax_payers.email character varying(255) NOT NULL
tax_payers.phone character varying(20)
tax_payers.created_at timestamp with time zone NOT NULL
tax_payers.updated_at timestamp with time zone NOT NULL
tax_payers.trade_name character varying(300)
transaction_day_totals.account_id integer NOT NULL
transaction_day_totals.transaction_date date NOT NULL
transaction_day_totals.category_id integer
transaction_day_totals.row_count bigint NOT NULL
transaction_day_totals.amount numeric NOT NULL
transaction_items.id integer NOT NULL DEFAULT nextval('transaction_items_id_seq'::regclass)
transaction_items.transaction_id integer NOT NULL
transaction_items.description character varying(500) NOT NULL
transaction_items.quantity numeric(15,6) NOT NULL DEFAULT 1
transaction_items.unit_price numeric(15,6) NOT NULL
transaction_items.tax_rate integer NOT NULL DEFAULT 0
transaction_items.subtotal numeric(15,2) NOT NULL
transaction_items.created_at timestamp with time zone NOT NULL
transaction_items.updated_at timestamp with time zone NOT NULL
transaction_items.product_code character varying(25) DEFAULT 'GEN'::character varying
transaction_items.aux_code character varying(25)
transaction_items.discount numeric(15,2) DEFAULT 0.00
transactions.id integer NOT NULL DEFAULT nextval('transactions_id_seq'::regclass)
transactions.amount numeric(15,2) NOT NULL
transactions.description character varying(500) DEFAULT ''::character varying
transactions.account_id integer
transactions.category_id integer
transactions.created_at timestamp with time zone NOT NULL
transactions.updated_at timestamp with time zone NOT NULL
transactions.is_voided boolean NOT NULL DEFAULT false
transactions.voided_by_transaction_id integer
transactions.voids_transaction_id integer
transactions.transaction_date date NOT NULL DEFAULT CURRENT_DATE
transactions.transaction_number character varying(20) NOT NULL
transactions.attachment_path character varying(512)
transactions.created_by_id integer
transactions.updated_by_id integer
transactions.subtotal_15 numeric(15,2) NOT NULL DEFAULT 0
transactions.subtotal_0 numeric(15,2) NOT NULL DEFAULT 0
transactions.tax_amount numeric(15,2) NOT NULL DEFAULT 0
transactions.tax_payer_id integer
transactions.remission_guide character varying(20)
transactions.payment_method_code character varying(10) DEFAULT '01'::character varying
transactions.payment_term integer DEFAULT 0
transactions.payment_time_unit character varying(20)
transactions.tip_amount numeric(15,2) DEFAULT 0.00
transactions.plate_number character varying(20)
transactions.original_supplier_ruc character varying(13)
transactions.original_receipt_number character varying(20)
transactions.total_reimbursement_base numeric(15,2) DEFAULT 0.00
transactions.total_reimbursement_tax numeric(15,2) DEFAULT 0.00
users.id integer NOT NULL DEFAULT nextval('users_id_seq'::regclass)
users.username character varying(150) NOT NULL
users.password_hash character varying(255) NOT NULL
users.role character varying(50) NOT NULL
users.created_at timestamp with time zone NOT NULL DEFAULT now()
users.updated_at timestamp with time zone NOT NULL DEFAULT now()
users.first_name character varying(150) NOT NULL DEFAULT ''::character varying
users.last_name character varying(150) NOT NULL DEFAULT ''::character varying)";
// Every constraint: table name definition.
constexpr const char* kConstraints = R"(accounts accounts_pkey PRIMARY KEY (id)
categories categories_pkey PRIMARY KEY (id)
electronic_receipts electronic_receipts_access_key_key UNIQUE (access_key)
electronic_receipts electronic_receipts_issuer_id_fkey FOREIGN KEY (issuer_id) REFERENCES issuers(id) ON DELETE RESTRICT
electronic_receipts electronic_receipts_pkey PRIMARY KEY (id)
electronic_receipts electronic_receipts_tax_payer_id_fkey FOREIGN KEY (tax_payer_id) REFERENCES tax_payers(id) ON DELETE RESTRICT
electronic_receipts electronic_receipts_transaction_id_fkey FOREIGN KEY (transaction_id) REFERENCES transactions(id) ON DELETE CASCADE
emission_points emission_points_issuer_id_fkey FOREIGN KEY (issuer_id) REFERENCES issuers(id) ON DELETE CASCADE
emission_points emission_points_pkey PRIMARY KEY (id)
emission_points uq_emission_points_series UNIQUE (issuer_id, establishment_code, emission_point_code, receipt_type)
issuers issuers_pkey PRIMARY KEY (id)
issuers issuers_ruc_key UNIQUE (ruc)
recurring_transactions recurring_transactions_account_id_fkey FOREIGN KEY (account_id) REFERENCES accounts(id) ON DELETE RESTRICT
recurring_transactions recurring_transactions_category_id_fkey FOREIGN KEY (category_id) REFERENCES categories(id) ON DELETE RESTRICT
recurring_transactions recurring_transactions_pkey PRIMARY KEY (id)
reimbursements reimbursements_pkey PRIMARY KEY (id)
reimbursements reimbursements_transaction_id_fkey FOREIGN KEY (transaction_id) REFERENCES transactions(id) ON DELETE CASCADE
tax_payer_addresses tax_payer_addresses_pkey PRIMARY KEY (id)
tax_payer_addresses tax_payer_addresses_tax_payer_id_fkey FOREIGN KEY (tax_payer_id) REFERENCES tax_payers(id) ON DELETE CASCADE
tax_payers tax_payers_identification_key UNIQUE (identification)
tax_payers tax_payers_pkey PRIMARY KEY (id)
transaction_items transaction_items_pkey PRIMARY KEY (id)
transaction_items transaction_items_transaction_id_fkey FOREIGN KEY (transaction_id) REFERENCES transactions(id) ON DELETE CASCADE
transactions fk_transactions_created_by FOREIGN KEY (created_by_id) REFERENCES users(id)
transactions fk_transactions_tax_payers FOREIGN KEY (tax_payer_id) REFERENCES tax_payers(id)
transactions fk_transactions_updated_by FOREIGN KEY (updated_by_id) REFERENCES users(id)
transactions transactions_account_fk FOREIGN KEY (account_id) REFERENCES accounts(id) ON UPDATE CASCADE ON DELETE CASCADE
transactions transactions_category_fk FOREIGN KEY (category_id) REFERENCES categories(id) ON UPDATE CASCADE ON DELETE CASCADE
transactions transactions_pkey PRIMARY KEY (id)
transactions transactions_voided_by_transaction_id_fkey FOREIGN KEY (voided_by_transaction_id) REFERENCES transactions(id)
transactions transactions_voids_transaction_id_fkey FOREIGN KEY (voids_transaction_id) REFERENCES transactions(id)
transactions uq_transaction_number UNIQUE (transaction_number)
users users_pkey PRIMARY KEY (id)
users users_username_key UNIQUE (username))";
// Every index.
constexpr const char* kIndexes = R"(CREATE UNIQUE INDEX accounts_name_idx ON public.accounts USING btree (name)
CREATE UNIQUE INDEX accounts_pkey ON public.accounts USING btree (id)
CREATE INDEX categories_name_trgm_idx ON public.categories USING gin (name gin_trgm_ops)
CREATE UNIQUE INDEX categories_name_type_idx ON public.categories USING btree (name, type)
CREATE UNIQUE INDEX categories_pkey ON public.categories USING btree (id)
CREATE INDEX categories_type_trgm_idx ON public.categories USING gin (type gin_trgm_ops)
CREATE UNIQUE INDEX electronic_receipts_access_key_key ON public.electronic_receipts USING btree (access_key)
CREATE UNIQUE INDEX electronic_receipts_one_per_transaction_idx ON public.electronic_receipts USING btree (transaction_id) WHERE (NOT set_aside)
CREATE UNIQUE INDEX electronic_receipts_pkey ON public.electronic_receipts USING btree (id)
CREATE INDEX electronic_receipts_tax_payer_id_idx ON public.electronic_receipts USING btree (tax_payer_id)
CREATE INDEX electronic_receipts_transaction_latest_idx ON public.electronic_receipts USING btree (transaction_id, created_at DESC, id DESC)
CREATE UNIQUE INDEX emission_points_pkey ON public.emission_points USING btree (id)
CREATE UNIQUE INDEX issuers_pkey ON public.issuers USING btree (id)
CREATE UNIQUE INDEX issuers_ruc_key ON public.issuers USING btree (ruc)
CREATE UNIQUE INDEX recurring_transactions_pkey ON public.recurring_transactions USING btree (id)
CREATE UNIQUE INDEX reimbursements_pkey ON public.reimbursements USING btree (id)
CREATE UNIQUE INDEX tax_payer_addresses_pkey ON public.tax_payer_addresses USING btree (id)
CREATE UNIQUE INDEX tax_payers_identification_key ON public.tax_payers USING btree (identification)
CREATE INDEX tax_payers_identification_trgm_idx ON public.tax_payers USING gin (identification gin_trgm_ops)
CREATE INDEX tax_payers_name_trgm_idx ON public.tax_payers USING gin (name gin_trgm_ops)
CREATE UNIQUE INDEX tax_payers_pkey ON public.tax_payers USING btree (id)
CREATE INDEX tax_payers_trade_name_trgm_idx ON public.tax_payers USING gin (trade_name gin_trgm_ops)
CREATE UNIQUE INDEX transaction_day_totals_key ON public.transaction_day_totals USING btree (account_id, transaction_date, category_id) NULLS NOT DISTINCT
CREATE UNIQUE INDEX transaction_items_pkey ON public.transaction_items USING btree (id)
CREATE INDEX transactions_account_date_id_idx ON public.transactions USING btree (account_id, transaction_date, id) INCLUDE (amount, category_id)
CREATE INDEX transactions_category_id_idx ON public.transactions USING btree (category_id)
CREATE INDEX transactions_description_trgm_idx ON public.transactions USING gin (description gin_trgm_ops)
CREATE INDEX transactions_number_trgm_idx ON public.transactions USING gin (transaction_number gin_trgm_ops)
CREATE UNIQUE INDEX transactions_pkey ON public.transactions USING btree (id)
CREATE INDEX transactions_tax_payer_id_idx ON public.transactions USING btree (tax_payer_id)
CREATE UNIQUE INDEX uq_emission_points_series ON public.emission_points USING btree (issuer_id, establishment_code, emission_point_code, receipt_type)
CREATE UNIQUE INDEX uq_transaction_number ON public.transactions USING btree (transaction_number)
CREATE UNIQUE INDEX users_pkey ON public.users USING btree (id)
CREATE UNIQUE INDEX users_username_key ON public.users USING btree (username))";

// Joins the first column of every row with newlines, with none at the end, so a whole result
// compares with one expected string. A missing, extra or reordered row changes the text, so
// callers sort unless they expect a single row. A NULL in that column would make the conversion
// throw, which is why nullable values go through IS NULL or COALESCE before they are joined. No
// rows give an empty string.
std::string Lines(pqxx::connection& c, const std::string& sql) {
  std::string text;
  for (const auto& row : pqxx::nontransaction(c).exec(sql)) {
    if (!text.empty()) text += '\n';
    text += row[0].as<std::string>();
  }
  return text;
}

// Runs the embedded scripts up to and including `last` (all of them without a limit) over
// connections of the given configuration.
base::Status Migrate(const config::Config& config, std::int64_t last = INT64_MAX) {
  auto scripts = EmbeddedMigrations();
  if (!scripts) return std::unexpected(scripts.error());
  // The limit is inclusive: with last at 20250704200233 that script still runs and later ones are
  // dropped, while INT64_MAX keeps them all. Upgrade tests call this twice on one database with a
  // rising limit and count on the second run carrying on from the recorded version.
  std::erase_if(*scripts, [&](const Migration& m) { return m.version > last; });
  return RunMigrations(ConnInfoOf(config), std::move(*scripts));
}

// Returns void because ASSERT_TRUE leaves the function with a bare return. A failed migration is a
// fatal failure that ends this helper but not the calling test; when it happens in SetUp, the test
// body does not run.
void MigrateTo(const testing::TestDatabase& db, std::int64_t last = INT64_MAX) {
  auto run = Migrate(db.Config(), last);
  ASSERT_TRUE(run.has_value()) << run.error().Message();
}

// Each test gets its own database with every script applied in one run, so these checks describe a
// new installation, while UpgradeTest covers databases that already hold data.
class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MigrateTo(db_);
    conn_ = db_.Connect();
  }
  testing::TestDatabase db_;
  // Declared after db_, so it is destroyed first and the session closes before the database object
  // goes.
  std::unique_ptr<pqxx::connection> conn_;
};

// A script that adds, drops or alters a column has to change kColumns with it. A column without a
// default has no pg_attrdef row: the left join yields NULL, which COALESCE turns into an empty
// string, as without it the whole line would be NULL. For monthly_budget that leaves just
// "categories.monthly_budget numeric(15,2)".
TEST_F(SchemaTest, ColumnsTypesDefaultsAndNullability) {
  // A positive attnum leaves out PostgreSQL's system columns, and attisdropped leaves out columns
  // a script removed, whose entries stay in pg_attribute. relkind 'r' keeps ordinary tables and
  // skips sequences, indexes and views. Sorting by attnum makes the position part of the check:
  // accounts.number must come last, after updated_at.
  EXPECT_EQ(Lines(*conn_,
                  "SELECT c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || "
                  "CASE WHEN a.attnotnull THEN ' NOT NULL' ELSE '' END || "
                  "COALESCE(' DEFAULT ' || pg_get_expr(d.adbin, d.adrelid), '') "
                  "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                  "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                  "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'r' AND a.attnum > 0 "
                  "AND NOT a.attisdropped AND c.relname <> 'schema_migrations' ORDER BY c.relname, a.attnum"),
            kColumns);
}

TEST_F(SchemaTest, ConstraintsWithTheirDeleteRulesAndIndexes) {
  // pg_get_constraintdef prints a delete rule only when it differs from the default, so
  // fk_transactions_created_by without ON DELETE means NO ACTION: a user named by a movement
  // cannot be deleted. ORDER BY 1 sorts the joined text under the database's collation, and
  // kConstraints has to follow that order.
  EXPECT_EQ(Lines(*conn_,
                  "SELECT conrelid::regclass || ' ' || conname || ' ' || pg_get_constraintdef(oid) FROM pg_constraint "
                  "WHERE connamespace = 'public'::regnamespace AND conrelid <> 'schema_migrations'::regclass "
                  "ORDER BY 1"),
            kConstraints);
  // A primary key or unique constraint has an index of the same name, so accounts_pkey appears in
  // both lists. Indexes made on their own appear only here, among them
  // electronic_receipts_one_per_transaction_idx, whose WHERE clause allows a movement one receipt
  // not set aside beside others that are. NULLS NOT DISTINCT on transaction_day_totals_key makes
  // two rows without a category clash for the same account and day.
  EXPECT_EQ(Lines(*conn_,
                  "SELECT indexdef FROM pg_indexes WHERE schemaname = 'public' "
                  "AND tablename <> 'schema_migrations' ORDER BY indexname"),
            kIndexes);
}

TEST_F(SchemaTest, SeedRowsAndNoBuiltInCredential) {
  // The parentheses matter: || binds tighter than IS NULL, so without them the joined text would
  // be tested instead of the budget. Ajuste por Reconciliación may appear three times because the
  // unique index covers name and type together. The ids are compared too, so the order of seeding
  // is fixed here as well.
  EXPECT_EQ(Lines(*conn_, "SELECT id || ' ' || name || ' ' || type || ' ' || (monthly_budget IS NULL) FROM categories ORDER BY id"),
            "1 Anular Transacción E Egreso true\n"
            "2 Anular Transacción I Ingreso true\n"
            "3 Ajuste por Reconciliación Ajuste true\n"
            "4 Ajuste por Reconciliación Ingreso true\n"
            "5 Ajuste por Reconciliación Egreso true");
  // With no WHERE, a second customer would add a line and fail the comparison, so this also shows
  // that the scripts seed exactly one. The two bars side by side are an email that is empty but
  // not null. Phone and trade name are compared through IS NULL, since joining a NULL would wipe
  // out the line.
  EXPECT_EQ(Lines(*conn_,
                  "SELECT identification || '|' || identification_type || '|' || name || '|' || email || '|' || "
                  "(phone IS NULL) || '|' || (trade_name IS NULL) FROM tax_payers"),
            "9999999999999|07|CONSUMIDOR FINAL||true|true");
  // The one seeded customer has one address, with the same S/N text that the upgrade gives to
  // customers whose address was null or blank.
  EXPECT_EQ(Lines(*conn_,
                  "SELECT alias || '|' || address_line1 || '|' || is_default || '|' || (address_line2 IS NULL) || '|' || "
                  "(email_notification IS NULL) FROM tax_payer_addresses"),
            "Matriz|S/N|true|true|true");
  // No users at all: a new installation has no login with a password known beforehand.
  EXPECT_EQ(QueryText(*conn_, "SELECT count(*) FROM users"), "0");
  // A row in one of these tables would be data left behind in a script. The table name goes into
  // the failure message, because the count alone would not tell which one failed.
  for (const char* table : {"accounts", "transactions", "transaction_items", "reimbursements", "recurring_transactions",
                            "issuers", "emission_points", "electronic_receipts"}) {
    EXPECT_EQ(QueryText(*conn_, std::string("SELECT count(*) FROM ") + table), "0") << table;
  }
}

// Upgrades of a database stopped at an older version that already holds data.
class UpgradeTest : public ::testing::Test {
 protected:
  // The text may hold several statements. PostgreSQL runs them as one implicit transaction, so the
  // rows of a fixture go in together or not at all, and later statements see the rows of earlier
  // ones. They are committed when the call returns, so the connections of the next migration can
  // see them.
  void Exec(const std::string& sql) { pqxx::nontransaction(*conn_).exec(sql); }
  testing::TestDatabase db_;
  // Initialised after db_, which it needs. It opens before any script runs and stays open through
  // the upgrades, so it must not sit in a transaction whose locks would hold up a script that
  // alters a table; Exec and Lines leave none open.
  std::unique_ptr<pqxx::connection> conn_ = db_.Connect();
};

TEST_F(UpgradeTest, AmountsKeepTheirCentsAndOldMovementsAreNumberedPerMonth) {
  MigrateTo(db_, 20250624155924);
  // The movements name accounts and categories by the ids 1 and 2, so this relies on both tables
  // being empty with their sequences still at the start. The amounts have cents that a rounding
  // step would lose: 12345.67, 99.99 and 0.1.
  Exec("INSERT INTO categories(name, created_at, updated_at) VALUES ('Ventas', now(), now()), ('Compras', now(), now());"
       "INSERT INTO accounts(name, type, initial_balance, number, created_at, updated_at) "
       "VALUES ('Caja', 'Ahorros', 12345.67, '001', now(), now()), ('Banco', 'Corriente', 0.1, NULL, now(), now());"
       "INSERT INTO transactions(amount, type, description, account_id, category_id, created_at, updated_at) VALUES "
       "(12345.67, 'income', 'venta grande', 1, 1, now(), now()), (99.99, 'outcome', 'compra', 1, 2, now(), now()),"
       "(0.1, 'income', 'venta chica', 2, 1, now(), now());");
  // A stop halfway, at a version where movements have a date and categories a type. The dates have
  // to be set now, because the remaining scripts build the movement numbers from their months.
  MigrateTo(db_, 20250704200233);
  Exec("UPDATE transactions SET transaction_date = '2025-07-01' WHERE id IN (1, 2);"
       "UPDATE transactions SET transaction_date = '2025-08-05' WHERE id = 3;"
       "UPDATE categories SET type = 'Ingreso' WHERE name = 'Ventas';"
       "UPDATE categories SET type = 'Egreso' WHERE name = 'Compras';");
  MigrateTo(db_);

  // The prefix agrees with the category's type, ING for Ingreso and EGR for Egreso, and the middle
  // is the month of transaction_date. One counter serves both prefixes: the purchase is 0002 in
  // July 2025 because the sale took 0001, and the August movement starts again at 0001. 0.1 reads
  // 0.10 because the column ends as numeric(15,2).
  EXPECT_EQ(Lines(*conn_, "SELECT amount || ' ' || transaction_number FROM transactions ORDER BY id"),
            "12345.67 ING-202507-0001\n99.99 EGR-202507-0002\n0.10 ING-202508-0001");
  EXPECT_EQ(Lines(*conn_, "SELECT initial_balance::text FROM accounts ORDER BY id"), "12345.67\n0.10");
  EXPECT_EQ(QueryText(*conn_, "SELECT count(*) FROM tax_payers WHERE identification = '9999999999999'"), "1");
}

TEST_F(UpgradeTest, CustomerAddressesMoveIntoTheirOwnTable) {
  MigrateTo(db_, 20260202133935);  // the version before the addresses move
  // Three customers for the three states of the old address column: a real text, NULL, and nothing
  // but blanks.
  Exec("INSERT INTO tax_payers(identification, identification_type, name, email, address, created_at, updated_at) VALUES "
       "('1790011223001', '04', 'Comercial Andina', 'ventas@andina.ec', 'Av. Amazonas N34-451 y Atahualpa', now(), now()),"
       "('0102030405', '05', 'Ana Pérez', 'ana@correo.ec', NULL, now(), now()),"
       "('0911223344', '05', 'Luis Mora', 'luis@correo.ec', '   ', now(), now());");
  MigrateTo(db_);

  // A real address moves unchanged, while NULL and blanks both become S/N, since address_line1 may
  // not be null. Each customer ends with one default address named Matriz. The inner join would
  // drop a customer left without one, and the missing line would fail the comparison. The seeded
  // customer is filtered out, as SchemaTest checks its address.
  EXPECT_EQ(Lines(*conn_,
                  "SELECT t.identification || '|' || a.alias || '|' || a.address_line1 || '|' || a.is_default "
                  "FROM tax_payer_addresses a JOIN tax_payers t ON t.id = a.tax_payer_id "
                  "WHERE t.identification <> '9999999999999' ORDER BY t.identification"),
            "0102030405|Matriz|S/N|true\n"
            "0911223344|Matriz|S/N|true\n"
            "1790011223001|Matriz|Av. Amazonas N34-451 y Atahualpa|true");
}

TEST_F(UpgradeTest, SeededAdministratorIsRemovedOrDisabledWhenReferenced) {
  MigrateTo(db_, 20260120142408);
  const std::string hash = "$2a$10$abcdefghijklmnopqrstuuJ3f1sQq4c0m1Yk6cP7l6M0c2kP1yW5e";
  // Both users have the same hash, so the clean-up cannot pick rows by hash alone: admin has to go
  // and maria has to stay.
  Exec("INSERT INTO users(username, password_hash, role) VALUES ('admin', '" + hash + "', 'Admin'), ('maria', '" + hash +
       "', 'Cajero');");
  MigrateTo(db_);
  EXPECT_EQ(Lines(*conn_, "SELECT username FROM users ORDER BY username"), "maria");

  // A second database is needed, since the first has already run every script and would not run
  // the clean-up again.
  testing::TestDatabase referenced;
  auto c = referenced.Connect();
  MigrateTo(referenced, 20260120142408);
  // created_by_id 1 relies on the administrator being the first user inserted, and category 2
  // comes from the scripts, as the test inserts none. The movement's foreign key to users has no
  // delete rule, so deleting the administrator now would fail and stop the upgrade; the row has to
  // be kept.
  pqxx::nontransaction(*c).exec(
      "INSERT INTO users(username, password_hash, role) VALUES ('admin', '" + hash + "', 'Admin');"
      "INSERT INTO accounts(name, type, initial_balance, created_at, updated_at) VALUES ('Caja', 'Ahorros', 0, now(), now());"
      "INSERT INTO transactions(transaction_number, amount, account_id, category_id, created_by_id, created_at, updated_at) "
      "VALUES ('ING-202601-0001', 10, 1, 2, 1, now(), now());");
  MigrateTo(referenced);
  // The row stays for the movement that names it, but no password can ever match it.
  EXPECT_EQ(QueryText(*c, "SELECT count(*) FROM users WHERE username = 'admin'"), "1");
  // $2 is how a bcrypt hash begins. The administrator is the only user in this database, so a
  // count of 0 means that its hash was replaced.
  EXPECT_EQ(QueryText(*c, "SELECT count(*) FROM users WHERE password_hash LIKE '$2%'"), "0");
  // This is the version of the newest script: adding one after it changes where a complete run
  // ends, and this text has to follow.
  EXPECT_EQ(QueryText(*c, "SELECT version || ' ' || dirty FROM schema_migrations"), "20261218090000 false");
}

TEST_F(UpgradeTest, DuplicateReceiptsLeaveEveryAuthorizedOneOrElseTheNewest) {
  MigrateTo(db_, 20260119130000);  // the version before the clean-up
  // Parents go in first because the receipts' foreign keys point at movements, issuers and
  // customers. Each of the four movements forms a group of its own, so the receipts of one do not
  // affect what is kept for another.
  Exec("INSERT INTO categories(name, type, created_at, updated_at) VALUES ('Ventas', 'Ingreso', now(), now());"
       "INSERT INTO accounts(name, type, initial_balance, created_at, updated_at) VALUES ('Caja', 'Ahorros', 0, now(), now());"
       "INSERT INTO transactions(transaction_number, amount, account_id, category_id, created_at, updated_at) VALUES "
       "('ING-202601-0001', 10, 1, 1, now(), now()), ('ING-202601-0002', 20, 1, 1, now(), now()),"
       "('ING-202601-0003', 30, 1, 1, now(), now()), ('ING-202601-0004', 40, 1, 1, now(), now());"
       "INSERT INTO issuers(ruc, business_name, main_address, establishment_address, establishment_code, "
       "emission_point_code, signature_path, created_at, updated_at) "
       "VALUES ('1790011223001', 'Comercial Andina', 'Quito', 'Quito', '001', '001', '/firma.p12', now(), now());"
       "INSERT INTO tax_payers(identification, identification_type, name, email, created_at, updated_at) "
       "VALUES ('0102030405', '05', 'Ana Pérez', 'ana@correo.ec', now(), now());");
  // Per movement: (key, status, created_at), inserted in this order.
  Exec("INSERT INTO electronic_receipts(transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, sri_status, "
       "environment, created_at, updated_at) VALUES "
       // Two authorized ones, older and newer than a returned attempt: both stay.
       "(1, 1, 1, 'k1-authorized-old', '01', 'AUTORIZADO', 1, '2026-01-10 09:00', now()),"
       "(1, 1, 1, 'k1-returned', '01', 'DEVUELTA', 1, '2026-01-10 10:00', now()),"
       "(1, 1, 1, 'k1-authorized-new', '01', 'AUTORIZADO', 1, '2026-01-10 11:00', now()),"
       "(1, 1, 1, 'k1-pending-newest', '01', 'PENDIENTE', 1, '2026-01-10 12:00', now()),"
       // None authorized: only the newest, the higher id breaking the tie.
       "(2, 1, 1, 'k2-network', '01', 'ERROR_RED', 1, '2026-01-11 09:00', now()),"
       "(2, 1, 1, 'k2-received', '01', 'RECIBIDA', 1, '2026-01-11 10:00', now()),"
       "(2, 1, 1, 'k2-pending', '01', 'PENDIENTE', 1, '2026-01-11 10:00', now()),"
       // A lone receipt of any status stays.
       "(3, 1, 1, 'k3-refused', '01', 'NO AUTORIZADO', 1, '2026-01-12 09:00', now()),"
       // One authorized among newer failures.
       "(4, 1, 1, 'k4-authorized', '01', 'AUTORIZADO', 1, '2026-01-13 09:00', now()),"
       "(4, 1, 1, 'k4-refused', '01', 'RECHAZADO', 1, '2026-01-13 10:00', now());");
  // This runs the scripts after the clean-up too, including the later one that settles each
  // movement on one receipt. The query below does not look at set_aside, so it lists whatever was
  // not deleted.
  MigrateTo(db_);

  // Movement 1 keeps both authorized receipts and loses the pending one, though that is the
  // newest. In movement 2, k2-received and k2-pending share 10:00, and the later insert has the
  // higher id, so k2-pending wins. k3-refused stays because it is alone, and k4-authorized stays
  // although the refusal is an hour newer.
  EXPECT_EQ(Lines(*conn_, "SELECT transaction_id || ' ' || access_key FROM electronic_receipts ORDER BY id"),
            "1 k1-authorized-old\n1 k1-authorized-new\n2 k2-pending\n3 k3-refused\n4 k4-authorized");
}

TEST_F(UpgradeTest, DuplicateReceiptsSettleToOnePerMovementKeepingEveryOneTheAuthorityMayHold) {
  MigrateTo(db_, 20261217130000);  // the version before receipts are kept one per movement
  // Nothing refuses duplicates yet at this version, so the receipts below can go in. Ventas is
  // inserted last and so has the highest category id; the lowest belongs to a seeded category,
  // which serves the EGR movement. No customer is inserted: tax_payer_id 1 in the receipts is the
  // one the scripts seed.
  Exec("INSERT INTO categories(name, type, created_at, updated_at) VALUES ('Ventas', 'Ingreso', now(), now());"
       "INSERT INTO accounts(name, type, initial_balance, created_at, updated_at) VALUES ('Caja', 'Ahorros', 0, now(), now());"
       "INSERT INTO transactions(transaction_number, amount, account_id, category_id, created_at, updated_at) VALUES "
       "('ING-202612-0001', 10, 1, (SELECT max(id) FROM categories), now(), now()),"
       "('ING-202612-0002', 20, 1, (SELECT max(id) FROM categories), now(), now()),"
       "('ING-202612-0003', 30, 1, (SELECT max(id) FROM categories), now(), now()),"
       "('ING-202612-0004', 40, 1, (SELECT max(id) FROM categories), now(), now()),"
       "('EGR-202612-0001', 40, 1, (SELECT min(id) FROM categories), now(), now());"
       "INSERT INTO issuers(ruc, business_name, main_address, establishment_address, establishment_code, "
       "emission_point_code, signature_path, created_at, updated_at) "
       "VALUES ('1790011223001', 'Comercial Andina', 'Quito', 'Quito', '001', '001', '/firma.p12', now(), now());");
  // Per movement: (key, type, status, created_at), as two desktops emitting at once left them.
  Exec("INSERT INTO electronic_receipts(transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, sri_status, "
       "environment, created_at, updated_at) VALUES "
       // Two invoices authorized for one sale: both stay, the newer is the sale's.
       "(1, 1, 1, 'k1-authorized-17', '01', 'AUTORIZADO', 1, '2026-12-10 09:00:00', now()),"
       "(1, 1, 1, 'k1-authorized-18', '01', 'AUTORIZADO', 1, '2026-12-10 09:00:01', now()),"
       "(1, 1, 1, 'k1-returned', '01', 'DEVUELTA', 1, '2026-12-10 10:00', now()),"
       // None authorized: the newest, the higher id breaking the tie, is the sale's.
       "(2, 1, 1, 'k2-received', '01', 'RECIBIDA', 1, '2026-12-11 10:00', now()),"
       "(2, 1, 1, 'k2-pending', '01', 'PENDIENTE', 1, '2026-12-11 10:00', now()),"
       "(2, 1, 1, 'k2-network', '01', 'ERROR_RED', 1, '2026-12-11 09:00', now()),"
       // One authorized among newer attempts, refused or still in processing.
       "(3, 1, 1, 'k3-refused', '01', 'RECHAZADO', 1, '2026-12-12 10:00', now()),"
       "(3, 1, 1, 'k3-authorized', '01', 'AUTORIZADO', 1, '2026-12-12 09:00', now()),"
       "(3, 1, 1, 'k3-in-process', '01', 'EN PROCESO', 1, '2026-12-12 11:00', now()),"
       // A lone receipt stays as it is.
       "(4, 1, 1, 'k4-pending', '01', 'PENDIENTE', 1, '2026-12-13 09:00', now()),"
       // A voiding movement's credit notes, settled the same way.
       "(5, 1, 1, 'k5-credit-note-old', '04', 'ERROR_RED', 1, '2026-12-14 09:00', now()),"
       "(5, 1, 1, 'k5-credit-note', '04', 'AUTORIZADO', 1, '2026-12-14 10:00', now());");
  // Within a movement an authorized receipt ranks first, then the newest, then the highest id, and
  // the first in that order keeps set_aside false. In movement 1, k1-authorized-18 is one second
  // newer than k1-authorized-17 and wins, while k1-returned is newer still but refused. In
  // movement 3, k3-authorized wins over k3-in-process, which is two hours newer.
  MigrateTo(db_);

  // Attempts the authority refused are gone; the others are set aside, not deleted: the
  // synchronisation follows them to their verdict.
  EXPECT_EQ(Lines(*conn_, "SELECT transaction_id || ' ' || access_key || ' ' || set_aside FROM electronic_receipts "
                          "ORDER BY transaction_id, id"),
            "1 k1-authorized-17 true\n1 k1-authorized-18 false\n2 k2-received true\n2 k2-pending false\n"
            "2 k2-network true\n3 k3-authorized false\n3 k3-in-process true\n4 k4-pending false\n"
            "5 k5-credit-note-old true\n5 k5-credit-note false");
  // From now on the database itself refuses a second receipt of a movement, whatever its type;
  // the authorized pair stands beside it.
  for (const char* movement : {"1", "4"}) {
    // Two movements and two types make four inserts. Movement 1 already has an authorized receipt
    // and movement 4 a pending one, so the refusal does not depend on the status of the receipt
    // that is there.
    for (const char* type : {"01", "04"}) {
      // The keys differ from each other and from the stored ones, as in otra-101 and otra-404, so
      // the unique access_key cannot be what fails. set_aside is not given and defaults to false,
      // which puts the new row under the partial unique index on transaction_id.
      const std::string insert =
          std::string("INSERT INTO electronic_receipts(transaction_id, issuer_id, tax_payer_id, access_key, "
                      "receipt_type, sri_status, environment, created_at, updated_at) VALUES (") +
          movement + ", 1, 1, 'otra-" + movement + type + "', '" + type + "', 'PENDIENTE', 1, now(), now())";
      // Each failed insert is undone by itself, so conn_ stays usable for the next round.
      EXPECT_THROW(Exec(insert), pqxx::unique_violation) << movement << " " << type;
    }
  }
  EXPECT_EQ(QueryText(*conn_, "SELECT count(*) FROM electronic_receipts WHERE transaction_id = 1"), "2");
}

// A timestamp without a zone does not say which moment it means, so the upgrade has to read it in
// some zone, and this test pins down that it is the configured one. Each case stores the same
// local time and asks for it in UTC afterwards.
TEST(TimestampUpgrade, LocalTimesAreReadInTheConfiguredZone) {
  struct Case {
    const char* zone;
    const char* want_utc;  // of the local time 2026-01-15 10:30
  };
  // Guayaquil is 5 hours behind UTC, so 10:30 becomes 15:30; Tokyo is 9 hours ahead, so it becomes
  // 01:30. With one zone on each side of UTC, a wrong sign or a zone fixed in the script would
  // fail at least one case.
  const Case kCases[] = {
      {"America/Guayaquil", "2026-01-15 15:30:00"},
      {"Asia/Tokyo", "2026-01-15 01:30:00"},
  };
  for (const auto& c : kCases) {
    // A new database for each zone, since the conversion runs only once in a database.
    testing::TestDatabase db;
    auto config = db.Config();
    // Changes a copy, so the zone reaches the migration through config, while conn is opened from
    // db and does not get it.
    config.Database.TimeZone = c.zone;
    auto conn = db.Connect();
    ASSERT_TRUE(Migrate(config, 20260207105816)) << c.zone;  // the version before the change
    // Each table gets one row, so the query below, which joins users and issuers without a
    // condition, yields a single row.
    pqxx::nontransaction(*conn).exec(
        "INSERT INTO users(username, password_hash, role, created_at, updated_at) "
        "VALUES ('maria', 'x', 'Cajero', '2026-01-15 10:30', '2026-01-15 10:30');"
        "INSERT INTO issuers(ruc, business_name, main_address, establishment_address, establishment_code, "
        "emission_point_code, signature_path, created_at, updated_at) "
        "VALUES ('1790011223001', 'Comercial Andina', 'Quito', 'Quito', '001', '001', '/firma.p12', "
        "'2026-01-15 10:30', '2026-01-15 10:30');");
    auto run = Migrate(config);
    ASSERT_TRUE(run) << c.zone << ": " << run.error().Message();

    // AT TIME ZONE 'UTC' turns the stored moment into UTC wall time and to_char fixes the format,
    // so the text does not depend on the zone or date style of the reading session. %s is a plain
    // marker, two characters long, that the loop replaces with the column name.
    const std::string utc = "to_char(%s AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')";
    for (const char* column : {"users.created_at", "users.updated_at", "issuers.created_at"}) {
      std::string sql = utc;
      sql.replace(sql.find("%s"), 2, column);
      EXPECT_EQ(QueryText(*conn, "SELECT " + sql + " FROM users, issuers"), c.want_utc) << c.zone << " " << column;
    }
  }
}

TEST_F(UpgradeTest, TheWideningStopsAtATextLongerThanItsNewWidth) {
  MigrateTo(db_, 20260207230215);  // the version before the widths change
  // Sixty characters fit the column at this version but not the character varying(50) it is about
  // to become. PostgreSQL cuts a text silently under an explicit cast to a shorter width but
  // raises an error on assignment, and the test holds the script to the error.
  const std::string long_type(60, 'x');
  Exec("INSERT INTO accounts(name, type, initial_balance, created_at, updated_at) VALUES ('Caja', '" + long_type +
       "', 0, now(), now());");

  // Calls Migrate rather than MigrateTo, because the failure is the expected result here and must
  // not fail the test.
  auto run = Migrate(db_.Config());

  ASSERT_FALSE(run);
  EXPECT_TRUE(run.error().Message().starts_with("failed to apply migrations: ")) << run.error().Message();
  EXPECT_NE(run.error().Message().find("value too long for type character varying(50)"), std::string::npos)
      << run.error().Message();
  // Nothing of the script stays, the text is not cut, and the last completed version stays
  // clean, so the next start tries the script again.
  EXPECT_EQ(QueryText(*conn_, "SELECT type FROM accounts"), long_type);
  // categories.name ends at 150 in kColumns. Finding 100 here means that the failed script did not
  // leave another table widened: its changes take effect together or not at all.
  EXPECT_EQ(QueryText(*conn_, "SELECT character_maximum_length FROM information_schema.columns "
                              "WHERE table_name = 'categories' AND column_name = 'name'"),
            "100");
  EXPECT_EQ(QueryText(*conn_, "SELECT version || ' ' || dirty FROM schema_migrations"), "20260207230215 false");
}

}  // namespace
}  // namespace sorlen::infrastructure::database
