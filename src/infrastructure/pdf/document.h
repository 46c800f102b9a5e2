#pragma once

#include <vector>

#include "base/error.h"
#include "infrastructure/pdf/document_config.h"
#include "infrastructure/pdf/layout.h"
#include "infrastructure/pdf/pdf.h"
#include "infrastructure/pdf/row.h"

namespace sorlen::infrastructure::pdf {

// A document on a twelve-column row grid: A4 portrait, rows appended top to bottom, each
// of fixed height; a row that does not fit in what is left of a page goes whole to the
// next. One document belongs to one thread; separate documents may be built and generated
// on several threads at once.
class Document {
 public:
  explicit Document(DocumentConfig config = {});

  void AddRow(Row row);
  void AddRows(std::vector<Row> rows);

  // Rows drawn at the foot of every page above the bottom margin, the last page included;
  // each page's body ends at the footer's top. Refused when they do not fit a page.
  base::Status RegisterFooter(std::vector<Row> rows);

  // The pages and row positions Generate would draw; refuses what Generate refuses.
  base::Result<Layout> ComputeLayout() const;

  // The whole document, or why its rows cannot be laid out or drawn.
  base::Result<Pdf> Generate() const;

 private:
  DocumentConfig config_;
  std::vector<Row> rows_;
  std::vector<Row> footer_;
};

}  // namespace sorlen::infrastructure::pdf
