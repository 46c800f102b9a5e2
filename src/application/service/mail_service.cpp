/*
 * Turns a receipt into one e-mail: the text is composed first, then the XML and the PDF are read
 * whole into memory, and the message goes to the Resend client once all three are in hand. Each
 * step returns on its first failure, so sending is the last step that can fail. The client and the
 * sender address are set once, in the constructor.
 */
#include "application/service/mail_service.h"

#include "application/service/receipt_email.h"
#include "base/clock.h"
#include "base/read_file.h"

namespace sorlen::application::service {

MailServiceImpl::MailServiceImpl(const config::Config& config, ResendOptions options)
    : client_(config.Email.APIKey, std::move(options)),
      from_(config.Email.From.empty() ? kDefaultSender : config.Email.From) {}

base::Status MailServiceImpl::SendReceipt(const domain::Issuer& issuer, const std::string& recipient_email,
                                          const domain::ElectronicReceipt& receipt, const std::string& xml_path,
                                          const std::string& pdf_path) {
  // The template's year is the local calendar year at the time of sending, not the receipt's.
  auto content = ComposeReceiptEmail(issuer, receipt, base::LocalDate(base::Now()).Year());
  if (!content) return base::Fail(content.error());
  auto xml = base::ReadWholeFile(xml_path);
  if (!xml) return base::Fail(base::Error::WrapAs(std::move(xml.error()), "no se pudo leer el comprobante que se adjunta"));
  auto pdf = base::ReadWholeFile(pdf_path);
  if (!pdf) return base::Fail(base::Error::WrapAs(std::move(pdf.error()), "no se pudo leer el RIDE que se adjunta"));

  // Both attachments take their names from the access key, whatever the files are called on disk.
  EmailMessage message{
      from_,
      recipient_email,
      std::move(content->Subject),
      std::move(content->Html),
      {{receipt.AccessKey + ".xml", std::move(*xml)}, {receipt.AccessKey + ".pdf", std::move(*pdf)}},
  };
  auto sent = client_.Send(message);
  if (!sent) return base::Wrap(sent.error(), "no se pudo enviar el correo");
  return {};
}

std::unique_ptr<MailServiceImpl> NewMailService(const config::Config& config, ResendOptions options) {
  return std::make_unique<MailServiceImpl>(config, std::move(options));
}

}  // namespace sorlen::application::service
