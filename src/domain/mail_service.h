#pragma once

#include <string>

#include "base/error.h"
#include "domain/electronic_receipt.h"
#include "domain/issuer.h"

namespace sorlen::domain {

// Sends the e-mail of an authorized receipt. It runs under no caller deadline: only
// the mail client's own time-out bounds it.
class MailService {
 public:
  virtual ~MailService() = default;

  // Attaches the files at `xml_path` and `pdf_path` as "<access key>.xml" and ".pdf".
  virtual base::Status SendReceipt(const Issuer& issuer, const std::string& recipient_email,
                                   const ElectronicReceipt& receipt, const std::string& xml_path,
                                   const std::string& pdf_path) = 0;
};

}  // namespace sorlen::domain
