/*
 * Writes Excel reports to real files, reads them back through a Python script as JSON, and
 * compares the sheet with what is expected. The write helpers produce a workbook from sample
 * records and return the parsed sheet; the cell check then compares type, value and style in both
 * directions, so a missing cell and an extra one both fail. Other tests look up where a text
 * landed to follow rows that shift with the data. The last ones cover paths that cannot be
 * written, with the exact Spanish message, and temporary files left behind.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "application/report/excel_report_generator.h"
#include "application/report/report_samples.h"
#include "support/test_env.h"

namespace sorlen::application::report {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace testing;
using sorlen::testing::TestOutputDir;

const ExcelReportGenerator kWriter;
const base::Context kCtx;

// Creates the folder on each call, so a test can run alone or in any order. The workbooks stay
// there after the run.
fs::path Output(const std::string& name) {
  fs::create_directories(TestOutputDir() / "report");
  return TestOutputDir() / "report" / name;
}

// The workbook as openpyxl reads it (see read_xlsx.py).
json ReadBack(const fs::path& path) {
  // The single quotes keep a path with spaces in it as one shell argument.
  const std::string command =
      std::string(SORLEN_SYSTEM_PYTHON) + " '" SORLEN_REPORT_TEST_DIR "/read_xlsx.py' '" + path.string() + "'";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return json();
  std::array<char, 4096> buffer;
  // A read may return less than a full buffer, so only the n bytes received are appended; a count
  // of 0 ends the loop.
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
  pclose(pipe);
  // With exceptions turned off, output that is not JSON gives a discarded value instead of
  // throwing, which is what the is_discarded() checks in the tests look for.
  return json::parse(out, nullptr, false);
}

// A side without a line is null, the same as in the default style. With all_round false only the
// bottom line is drawn, as under money and date cells; header cells get all four.
json Border(const char* colour, bool all_round) {
  const json line = {{"style", "thin"}, {"color", colour}};
  return {{"left", all_round ? line : json()},
          {"right", all_round ? line : json()},
          {"top", all_round ? line : json()},
          {"bottom", line}};
}

// Every attribute the tests read of a cell style, as the writer's styles set them.
json Style(const std::string& name) {
  // These defaults are the "plain" style, which has no branch of its own below. A misspelt name
  // would also end up here, so a new style needs its own branch.
  json s = {{"format", "General"},
            {"format_id", 0},
            {"bold", false},
            {"size", 11},
            {"font_color", nullptr},
            {"fill", nullptr},
            {"fill_color", nullptr},
            {"horizontal", nullptr},
            {"vertical", nullptr},
            {"border", {{"left", nullptr}, {"right", nullptr}, {"top", nullptr}, {"bottom", nullptr}}}};
  if (name == "bold") {
    s["bold"] = true;
  } else if (name == "title") {
    // update() replaces only the keys given and leaves the other defaults in place. It does not
    // merge nested objects, so a style with a border must supply all four sides, as Border() does.
    s.update(
        {{"bold", true}, {"size", 16}, {"font_color", "FF1F4E78"}, {"horizontal", "center"}, {"vertical", "center"}});
  } else if (name == "header") {
    s.update({{"bold", true},
              {"font_color", "FFFFFFFF"},
              {"fill", "solid"},
              {"fill_color", "FF2F75B5"},
              {"horizontal", "center"},
              {"border", Border("FF000000", true)}});
  } else if (name == "money") {
    // 44 is a number format built into the workbook standard, so the id and the pattern have to
    // agree. The pattern puts negative amounts in parentheses.
    s.update({{"format", "_(\"$\"* #,##0.00_)_(\"$\"* \\(#,##0.00\\)_(\"$\"* \"-\"??_)_(@_)"},
              {"format_id", 44},
              {"border", Border("FFD9D9D9", false)}});
  } else if (name == "date") {
    // Ids below 164 are reserved for built-in formats, so 164 is the first one a workbook can give
    // to a pattern of its own.
    s.update({{"format", "dd/mm/yyyy hh:mm:ss"},
              {"format_id", 164},
              {"horizontal", "center"},
              {"border", Border("FFD9D9D9", false)}});
  }
  return s;
}

// One expected cell. The value is JSON so that text and numbers fit the same table, and a whole
// number such as 1000 compares equal to 1000.0. The style is a name that Style() knows.
struct Cell {
  const char* at;
  const char* type;  // "s" text, "n" number, "d" date-time
  json value;
  const char* style;
};

// The sheet holds exactly these cells (and nothing else with a value or a style).
void ExpectCells(const json& sheet, const std::vector<Cell>& want) {
  // Collects the expected addresses in the first pass, for the second pass to find cells nobody
  // asked for.
  std::set<std::string> expected;
  for (const Cell& c : want) {
    expected.insert(c.at);
    // Must stop here when the cell is missing, because indexing a const JSON object with an absent
    // key is undefined. ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(sheet["cells"].contains(c.at)) << c.at << " is empty";
    json got = sheet["cells"][c.at];
    EXPECT_EQ(got["type"], c.type) << c.at;
    EXPECT_EQ(got["value"], c.value) << c.at;
    // With type and value taken out, what remains is the style alone. The comparison is for the
    // whole object, so any attribute the reader script adds must also be added to Style().
    got.erase("type");
    got.erase("value");
    EXPECT_EQ(got, Style(c.style)) << c.at << " should have the " << c.style << " style";
  }
  for (const auto& [at, cell] : sheet["cells"].items()) {
    EXPECT_TRUE(expected.contains(at)) << "unexpected cell " << at << ": " << cell.dump();
  }
}

// Uses EXPECT because ASSERT can only return from a void function; after a failed write the file
// is still read back.
json Write(const domain::DailyReport& report, const std::string& name) {
  const fs::path path = Output(name);
  auto written = kWriter.DailyReport(kCtx, report, path, Ana());
  EXPECT_TRUE(written) << written.error().Message();
  return ReadBack(path);
}

// Chosen by argument type, so an empty list has to be passed as a typed vector rather than as bare
// braces.
json Write(const std::vector<domain::Transaction>& transactions, const std::string& name) {
  const fs::path path = Output(name);
  auto written = kWriter.SelectedTransactionsReport(kCtx, transactions, path, Ana());
  EXPECT_TRUE(written) << written.error().Message();
  return ReadBack(path);
}

// Sample transactions carry a date without a time, so their cells read back as midnight.
const char* const kDay = "2025-03-07T00:00:00";

TEST(XlsxReportTest, SeededDailyReport) {
  const json sheet = Write(SeededDailyReport(), "xlsx-daily-report-seeded.xlsx");
  ASSERT_FALSE(sheet.is_discarded());
  EXPECT_EQ(sheet["sheets"], json({"Cierre Diario"}));
  EXPECT_EQ(sheet["merged"], json({"A1:F1"}));
  EXPECT_EQ(sheet["widths"], json({{"A", 20}, {"B", 18}, {"C", 40}, {"D", 20}, {"E", 20}, {"F", 15}}));
  const std::string underscores(26, '_');
  // The seeded day adds up as 300 + 45.50 = 345.50 of income, and 1000 + 345.50 - 100 = 1245.50 at
  // the close. Payment methods stand in the order they first appear in the newest-first list, so
  // cash (row 19) comes before card (row 20). Expenses are shown as positive amounts; the type
  // column tells them apart.
  ExpectCells(sheet, {
                         {"A1", "s", "REPORTE FINANCIERO DIARIO - CIERRE DE CAJA", "title"},
                         {"A2", "s", "Cuenta: Caja Principal", "plain"},
                         {"A3", "s", "Fecha Reporte: 07/03/2025 18:45:02", "plain"},
                         {"A5", "s", "RESUMEN DE MOVIMIENTOS", "bold"},
                         {"A6", "s", "Saldo Inicial (Apertura)", "plain"},
                         {"B6", "n", 1000, "money"},
                         {"A7", "s", "(+) Ingresos", "plain"},
                         {"B7", "n", 345.5, "money"},
                         {"A8", "s", "(-) Egresos", "plain"},
                         {"B8", "n", 100, "money"},
                         {"A9", "s", "(=) Saldo Final", "bold"},
                         {"B9", "n", 1245.5, "money"},
                         {"A11", "s", "ARQUEO DE INGRESOS (Formas de Pago)", "bold"},
                         {"A12", "s", "Efectivo", "plain"},
                         {"B12", "n", 45.5, "money"},
                         {"C12", "s", "(1 ops)", "plain"},
                         {"A13", "s", "Tarjeta Crédito/Débito", "plain"},
                         {"B13", "n", 300, "money"},
                         {"C13", "s", "(1 ops)", "plain"},
                         {"A16", "s", "DETALLE DE TRANSACCIONES", "bold"},
                         {"A17", "s", "Hora", "header"},
                         {"B17", "s", "No. Comprobante", "header"},
                         {"C17", "s", "Descripción", "header"},
                         {"D17", "s", "Categoría", "header"},
                         {"E17", "s", "Tipo", "header"},
                         {"F17", "s", "Monto", "header"},
                         {"A18", "d", kDay, "date"},
                         {"B18", "s", "EGR-202503-0004", "plain"},
                         {"C18", "s", "Compra de suministros", "plain"},
                         {"D18", "s", "Suministros", "plain"},
                         {"E18", "s", "Egreso", "plain"},
                         {"F18", "n", 100, "money"},
                         {"A19", "d", kDay, "date"},
                         {"B19", "s", "ING-202503-0003", "plain"},
                         // A formula-like description stays a text cell.
                         {"C19", "s", "=SUM(A1:A9)", "plain"},
                         {"D19", "s", "Ventas", "plain"},
                         {"E19", "s", "Ingreso", "plain"},
                         {"F19", "n", 45.5, "money"},
                         {"A20", "d", kDay, "date"},
                         {"B20", "s", "ING-202503-0002", "plain"},
                         {"C20", "s", "Venta, con tarjeta", "plain"},
                         {"D20", "s", "Ventas", "plain"},
                         {"E20", "s", "Ingreso", "plain"},
                         {"F20", "n", 300, "money"},
                         {"B25", "s", underscores, "plain"},
                         {"E25", "s", underscores, "plain"},
                         {"B26", "s", "Realizado Por (Cajero)", "bold"},
                         {"E26", "s", "Revisado Por (Supervisor)", "bold"},
                     });
}

// Returns the first match in the text order of the addresses, so for the signature line, which
// appears in columns B and E, it gives the one in B. A missing text gives "nowhere", which equals
// no address and makes the comparison fail with a readable message.
std::string Find(const json& sheet, const std::string& value) {
  for (const auto& [at, cell] : sheet["cells"].items()) {
    if (cell["value"] == value) return at;
  }
  return "nowhere";
}

// Two methods push the detail title from row 11 to row 16: their heading, two rows and two blank
// ones. Without methods the heading goes too. The signature lines stand five rows below the last
// transaction, or below the header when there is none: 20 + 5 = 25 with three transactions, 12 + 5
// = 17 with neither.
TEST(XlsxReportTest, DailyRowsMoveWithMethodsAndTransactions) {
  domain::DailyReport three_expenses =
      DailyReportOf(Dec("-50"), {Expense(3, 1, "tres"), Expense(2, 2, "dos"), Expense(1, 3, "uno")});
  domain::DailyReport methods_only = DailyReportOf(Dec("0"), {Sale(1, 5, "uno", "19"), Sale(2, 5, "dos", "20")});
  // The methods were added up when the report was built, so clearing the rows afterwards leaves
  // two methods and no transactions.
  methods_only.Transactions.clear();
  struct Case {
    const char* name;
    domain::DailyReport report;
    const char* title;  // where "DETALLE DE TRANSACCIONES" stands
    const char* header;
    // Null when the report has no transactions.
    const char* first;  // number cell of the first transaction
    const char* last;
    const char* lines;
    const char* captions;
  };
  const Case kCases[] = {
      {"two methods, three transactions", SeededDailyReport(), "A16", "A17", "B18", "B20", "B25", "B26"},
      {"no methods, three transactions", three_expenses, "A11", "A12", "B13", "B15", "B20", "B21"},
      {"no methods, no transactions", DailyReportOf(Dec("0"), {}), "A11", "A12", nullptr, nullptr, "B17", "B18"},
      {"two methods, no transactions", methods_only, "A16", "A17", nullptr, nullptr, "B22", "B23"},
  };
  for (const auto& c : kCases) {
    std::string file = std::string("xlsx-daily-report-") + c.name + ".xlsx";
    // Case names become file names, with spaces and commas turned into hyphens.
    for (char& ch : file) {
      if (ch == ' ' || ch == ',') ch = '-';
    }
    const json sheet = Write(c.report, file);
    EXPECT_EQ(Find(sheet, "DETALLE DE TRANSACCIONES"), c.title) << c.name;
    EXPECT_EQ(Find(sheet, "Hora"), c.header) << c.name;
    // front() and back() are undefined on an empty list, so the cases without transactions must
    // not get here.
    if (c.first != nullptr) {
      EXPECT_EQ(Find(sheet, c.report.Transactions.front().TransactionNumber), c.first) << c.name;
      EXPECT_EQ(Find(sheet, c.report.Transactions.back().TransactionNumber), c.last) << c.name;
    }
    EXPECT_EQ(Find(sheet, std::string(26, '_')), c.lines) << c.name;
    EXPECT_EQ(Find(sheet, "Realizado Por (Cajero)"), c.captions) << c.name;
  }
}

TEST(XlsxReportTest, NegativeOpeningBalanceIsANegativeNumberCell) {
  const json sheet = Write(DailyReportOf(Dec("-50.25"), {}), "xlsx-daily-report-negative-opening.xlsx");
  EXPECT_EQ(sheet["cells"]["B6"]["type"], "n");
  EXPECT_EQ(sheet["cells"]["B6"]["value"], -50.25);
  EXPECT_EQ(sheet["cells"]["B6"]["format_id"], 44);  // shows it in parentheses
}

TEST(XlsxReportTest, SelectedTransactions) {
  // The balances run 50, then 50 - 20 = 30. The third row takes another 20 away, leaving 10, and
  // has no category, so its category and type cells show "-".
  std::vector<domain::Transaction> list = ListedTransactions(2);
  list.push_back(Tx(3, "ANU-202503-0001", 20.00, "@SUMA(A1)", std::nullopt));
  list.back().RunningBalance = 10;
  const json sheet = Write(list, "xlsx-selected-transactions.xlsx");
  ASSERT_FALSE(sheet.is_discarded());
  EXPECT_EQ(sheet["sheets"], json({"Transacciones"}));
  EXPECT_EQ(sheet["merged"], json({"A1:G1"}));
  EXPECT_EQ(sheet["widths"], json({{"A", 20}, {"B", 18}, {"C", 45}, {"D", 20}, {"E", 20}, {"F", 15}, {"G", 15}}));
  // The issue time is the current local time.
  const std::string stamp = sheet["cells"]["A3"]["value"];
  // Only the shape is checked here, as the time depends on the run. The same text is then the
  // expected value for A3 below, where just the cell's type and style are really tested.
  EXPECT_TRUE(std::regex_match(stamp, std::regex("Fecha de Emisión: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d")))
      << stamp;
  ExpectCells(sheet, {
                         {"A1", "s", "REPORTE DETALLADO DE TRANSACCIONES", "title"},
                         {"A2", "s", "Generado por: Ana Pérez", "plain"},
                         {"A3", "s", stamp, "plain"},
                         {"A5", "s", "Fecha", "header"},
                         {"B5", "s", "No. Comprobante", "header"},
                         {"C5", "s", "Descripción", "header"},
                         {"D5", "s", "Categoría", "header"},
                         {"E5", "s", "Tipo", "header"},
                         {"F5", "s", "Monto", "header"},
                         {"G5", "s", "Saldo", "header"},
                         {"A6", "d", kDay, "date"},
                         {"B6", "s", "ING-202503-0001", "plain"},
                         {"C6", "s", "Venta 1", "plain"},
                         {"D6", "s", "Ventas", "plain"},
                         {"E6", "s", "Ingreso", "plain"},
                         {"F6", "n", 50, "money"},
                         {"G6", "n", 50, "money"},
                         {"A7", "d", kDay, "date"},
                         {"B7", "s", "EGR-202503-0002", "plain"},
                         {"C7", "s", "Gasto 2", "plain"},
                         {"D7", "s", "Suministros", "plain"},
                         {"E7", "s", "Egreso", "plain"},
                         {"F7", "n", 20, "money"},
                         {"G7", "n", 30, "money"},
                         {"A8", "d", kDay, "date"},
                         {"B8", "s", "ANU-202503-0001", "plain"},
                         {"C8", "s", "@SUMA(A1)", "plain"},
                         {"D8", "s", "-", "plain"},
                         {"E8", "s", "-", "plain"},
                         {"F8", "n", 20, "money"},
                         {"G8", "n", 10, "money"},
                     });
}

// The title, the two lines about the issue and the seven headings remain; no total or placeholder
// row may appear.
TEST(XlsxReportTest, EmptySelectionHasNothingBelowTheHeader) {
  const json sheet = Write(std::vector<domain::Transaction>{}, "xlsx-selected-transactions-empty.xlsx");
  std::set<std::string> cells;
  for (const auto& [at, cell] : sheet["cells"].items()) cells.insert(at);
  EXPECT_EQ(cells, (std::set<std::string>{"A1", "A2", "A3", "A5", "B5", "C5", "D5", "E5", "F5", "G5"}));
}

// A workbook path on a device that refuses every byte.
fs::path FullDisk(const std::string& name) {
  // /dev/full can be opened, but every write to it fails with "no space left". The error therefore
  // comes from the writing step, not from creating the file.
  const fs::path link = Output(name);
  std::error_code ignored;
  // Creating a link fails if the name is taken, so one from an earlier run goes first. This
  // removes the link itself, not the device, and the error code keeps a missing link from
  // throwing.
  fs::remove(link, ignored);
  fs::create_symlink("/dev/full", link);
  return link;
}

// Each path is tried with both kinds of report, and the message must match in full. The pair at
// 207 and 208 bytes pins the length limit from both sides, and the .XLSX case shows that the
// extension is accepted in either case.
TEST(XlsxReportTest, FilesThatCannotBeWrittenFailTheReport) {
  const fs::path full = FullDisk("xlsx-full-disk.xlsx");
  const fs::path missing = Output("no-such-folder") / "reporte.xlsx";
  // Pads the name with hyphens until the whole path has the given length. If the folder and stem
  // take 100 bytes, 207 - 100 - 5 = 102 hyphens are added, the 5 being ".xlsx". The output folder
  // must be short enough for this, since the subtraction is unsigned and would wrap around.
  const auto path_of = [](std::size_t bytes) {
    const std::string stem = "xlsx-path-of-" + std::to_string(bytes) + "-bytes";
    return Output(stem + std::string(bytes - Output(stem).string().size() - 5, '-') + ".xlsx");
  };
  const fs::path long_ok = path_of(207);
  const fs::path too_long = path_of(208);
  // Confirms the padding before the limit is tested, so that a wrong length is not mistaken for a
  // wrong limit.
  ASSERT_EQ(long_ok.string().size(), 207u);
  ASSERT_EQ(too_long.string().size(), 208u);
  struct Case {
    const char* name;
    fs::path path;
    std::string want;  // empty: written
  };
  const Case kCases[] = {
      {"missing folder", missing, "no se pudo crear el archivo " + missing.string() + ": la carpeta o el archivo no existe"},
      {"full disk", full, "no se pudo escribir el archivo " + full.string() + ": el disco está lleno"},
      {"207 bytes", long_ok, ""},
      {"208 bytes", too_long, "la ruta del archivo es demasiado larga (máximo 207 caracteres)"},
      {"CSV extension", Output("xlsx-wrong-extension.csv"), "el nombre del archivo debe terminar en .xlsx"},
      {"no extension", Output("xlsx-no-extension"), "el nombre del archivo debe terminar en .xlsx"},
      {"upper-case extension", Output("xlsx-upper-case-extension.XLSX"), ""},
  };
  for (const auto& c : kCases) {
    // Clears files from an earlier run, or the check that a failed report left nothing would find
    // them. The link to the full device has to stay, as without it the report would go to an
    // ordinary file and succeed.
    if (c.path != full) fs::remove(c.path);
    for (bool daily : {true, false}) {
      auto written = daily ? kWriter.DailyReport(kCtx, SeededDailyReport(), c.path, Ana())
                           : kWriter.SelectedTransactionsReport(kCtx, ListedTransactions(3), c.path, Ana());
      if (c.want.empty()) {
        EXPECT_TRUE(written) << c.name << ": " << written.error().Message();
        EXPECT_TRUE(fs::exists(c.path)) << c.name;
        continue;
      }
      ASSERT_FALSE(written) << c.name;
      EXPECT_EQ(written.error().Message(), c.want) << c.name;
      // exists() follows the link to the device, which is always there, so this check makes no
      // sense for the full disk.
      if (c.path != full) {
        EXPECT_FALSE(fs::exists(c.path)) << c.name;
      }
    }
  }
}

// Points TMPDIR at an empty folder and goes through three endings: a report written, one that
// fails while writing, and one refused for its extension. The folder must be empty after all of
// them. It is declared before the variable that names it, so it is destroyed after it.
TEST(XlsxReportTest, LeavesNoTemporaryFileBehind) {
  sorlen::testing::TempDir temp;
  sorlen::testing::ScopedEnv tmpdir("TMPDIR", temp.Path().string());
  EXPECT_TRUE(kWriter.DailyReport(kCtx, SeededDailyReport(), Output("xlsx-daily-report-temporary.xlsx"), Ana()));
  EXPECT_FALSE(kWriter.DailyReport(kCtx, SeededDailyReport(), FullDisk("xlsx-full-disk-temporary.xlsx"), Ana()));
  EXPECT_FALSE(kWriter.DailyReport(kCtx, SeededDailyReport(), Output("xlsx-temporary.txt"), Ana()));
  EXPECT_TRUE(fs::is_empty(temp.Path()));
}

}  // namespace
}  // namespace sorlen::application::report
