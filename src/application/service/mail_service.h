#pragma once

#include <memory>
#include <string>

#include "application/service/resend_client.h"
#include "config/config.h"
#include "domain/mail_service.h"

namespace sorlen::application::service {

// The sender when the configuration's `email.from` is empty. Resend sends only from domains
// verified on the account, so a real installation sets `from` to an address of its own.
inline constexpr const char* kDefaultSender = "Sorlen <facturacion@sorlen.app>";

// E-mails authorized receipts through Resend. Logs nothing and keeps no state between calls;
// the delivery workers may call it at the same time.
class MailServiceImpl final : public domain::MailService {
 public:
  explicit MailServiceImpl(const config::Config& config, ResendOptions options = {});

  // Errors: "failed to execute template: ...", "no se pudo leer el comprobante que se adjunta",
  // "no se pudo leer el RIDE que se adjunta" (the file's failure as their cause), "no se pudo
  // enviar el correo: <the client's Spanish reason>"; nothing is sent on any.
  base::Status SendReceipt(const domain::Issuer& issuer, const std::string& recipient_email,
                           const domain::ElectronicReceipt& receipt, const std::string& xml_path,
                           const std::string& pdf_path) override;

 private:
  ResendClient client_;
  std::string from_;
};

std::unique_ptr<MailServiceImpl> NewMailService(const config::Config& config, ResendOptions options = {});

}  // namespace sorlen::application::service
