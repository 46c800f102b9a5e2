#pragma once

#include <string>

#include "application/service/email_templates.h"
#include "base/error.h"
#include "domain/electronic_receipt.h"
#include "domain/issuer.h"

namespace sorlen::application::service {

struct ReceiptEmailContent {
  std::string Subject;
  std::string Html;
};

// Subject and HTML body of a receipt's e-mail: the credit-note template for type "04", the
// receipt template for any other type. A template that cannot be loaded gives a one-sentence
// body instead; a stored credit note that does not read back leaves its reason and modified
// document empty. Error: "failed to execute template: <cause>".
base::Result<ReceiptEmailContent> ComposeReceiptEmail(const domain::Issuer& issuer,
                                                      const domain::ElectronicReceipt& receipt, int year,
                                                      const TemplateSource& templates = ParseTemplate);

}  // namespace sorlen::application::service
