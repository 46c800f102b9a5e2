#pragma once

// The tax authority's reception and authorization services as a loopback SOAP fake, for
// both environments at once: the test environment answers under "/pruebas", production
// under "/produccion". Answers come from a per-key table, then from a queue, then a default
// (reception: "RECIBIDA"; authorization: no verdict). Every call is recorded. Calls are
// answered in parallel, so a held answer keeps only its own caller waiting.

#include <openssl/evp.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sri/soap_client.h"
#include "support/fake_http_server.h"
#include "support/long_wait.h"

namespace sorlen::application::service::testing {

// One answer of the fake authority.
struct SriAnswer {
  int status = 200;
  std::string inner;  // what goes inside the answer element
  bool fault = false;
  // Authorization only: the authority's copy is the document received under the asked key
  // with a comment after its root, so a stored copy can be told from the signed document.
  bool echo_copy = false;
  std::string verdict;  // with echo_copy
  bool hold = false;    // answer only after Release()
};

// An answer element's content, as the service would send it.
inline SriAnswer Answering(std::string inner) {
  SriAnswer answer;
  answer.inner = std::move(inner);
  return answer;
}

inline SriAnswer Received() { return Answering("<estado>RECIBIDA</estado><comprobantes/>"); }

inline SriAnswer Returned(const std::string& identifier, const std::string& message) {
  return Answering("<estado>DEVUELTA</estado><comprobantes><comprobante><claveAcceso>x</claveAcceso><mensajes>"
                   "<mensaje><identificador>" + identifier + "</identificador><mensaje>" + message +
                   "</mensaje><tipo>ERROR</tipo></mensaje></mensajes></comprobante></comprobantes>");
}

inline SriAnswer ReturnedWithoutMessages() { return Answering("<estado>DEVUELTA</estado><comprobantes/>"); }

// A SOAP fault: the client reports it as an error, as it does a transport failure.
inline SriAnswer Fault() {
  SriAnswer answer = Answering("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Servicio no disponible"
                               "</faultstring></soap:Fault>");
  answer.status = 500;
  answer.fault = true;
  return answer;
}

inline SriAnswer NoVerdict() { return Answering("<numeroComprobantes>0</numeroComprobantes><autorizaciones/>"); }

inline constexpr const char* kAuthorizedAt = "2025-06-12T10:15:30-05:00";

// A verdict with an explicit copy (may be empty) and optional messages.
inline SriAnswer Verdict(const std::string& estado, const std::string& copy = "",
                         const std::string& messages = "", const std::string& date = kAuthorizedAt) {
  return Answering("<numeroComprobantes>1</numeroComprobantes><autorizaciones><autorizacion><estado>" + estado +
                   "</estado><numeroAutorizacion>1</numeroAutorizacion><fechaAutorizacion>" + date +
                   "</fechaAutorizacion><ambiente>PRUEBAS</ambiente>" +
                   (copy.empty() ? std::string("<comprobante/>")
                                 : "<comprobante><![CDATA[" + copy + "]]></comprobante>") +
                   "<mensajes>" + messages + "</mensajes></autorizacion></autorizaciones>");
}

inline std::string Message(const std::string& identifier, const std::string& text, const std::string& extra) {
  return "<mensaje><identificador>" + identifier + "</identificador><mensaje>" + text +
         "</mensaje><informacionAdicional>" + extra + "</informacionAdicional><tipo>ERROR</tipo></mensaje>";
}

// "AUTORIZADO" with the authority's copy of the received document.
inline SriAnswer Authorized() {
  SriAnswer answer;
  answer.echo_copy = true;
  answer.verdict = "AUTORIZADO";
  return answer;
}

// The same answer, given only after FakeSri::Release().
inline SriAnswer Held(SriAnswer answer) {
  answer.hold = true;
  return answer;
}

inline const std::string kCopyMark = "<!-- copia autorizada -->";

class FakeSri {
 public:
  enum class Service { kReception, kAuthorization };
  struct Call {
    std::string environment;  // "pruebas" or "produccion"
    Service service;
    std::string payload;  // the document received, or the key asked about
    std::string key;      // the key of the call
  };

  FakeSri() : server_([this](const sorlen::testing::FakeHttpServer::Request& request) { return Answer(request); }) {}
  // A held answer must not keep the server's thread from stopping.
  ~FakeSri() { Release(); }
  FakeSri(const FakeSri&) = delete;
  FakeSri& operator=(const FakeSri&) = delete;

  sri::SoapClientOptions ClientOptions() const {
    return {server_.BaseUrl() + "/pruebas", server_.BaseUrl() + "/produccion", ""};
  }

  void Queue(Service service, std::vector<SriAnswer> answers) {
    std::lock_guard lock(mutex_);
    auto& queue = Queued(service);
    queue.insert(queue.end(), answers.begin(), answers.end());
  }
  void QueueReception(std::vector<SriAnswer> answers) { Queue(Service::kReception, std::move(answers)); }
  void QueueAuthorization(std::vector<SriAnswer> answers) { Queue(Service::kAuthorization, std::move(answers)); }
  // Every call about `key` gets this answer.
  void AnswerFor(Service service, const std::string& key, SriAnswer answer) {
    std::lock_guard lock(mutex_);
    (service == Service::kReception ? reception_by_key_ : authorization_by_key_)[key] = std::move(answer);
  }
  // Documents the authority holds, as if received earlier, for echoed copies.
  void Remember(const std::string& key, const std::string& document) {
    std::lock_guard lock(mutex_);
    documents_[key] = document;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  bool WaitForCalls(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, sorlen::testing::kLongWait, [&] { return calls_.size() >= count; });
  }

  std::vector<Call> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<Call> Calls(Service service) const {
    std::vector<Call> matching;
    for (auto& call : Calls()) {
      if (call.service == service) matching.push_back(call);
    }
    return matching;
  }
  void ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  // Forgets the calls and every scripted answer; remembered documents stay.
  void Reset() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    reception_.clear();
    authorization_.clear();
    reception_by_key_.clear();
    authorization_by_key_.clear();
  }

  static std::string Envelope(const std::string& body) {
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" + body +
           "</soap:Body></soap:Envelope>";
  }

 private:
  static std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    const auto start = text.find(open);
    if (start == std::string::npos) return {};
    const auto from = start + open.size();
    const auto end = text.find(close, from);
    return end == std::string::npos ? std::string() : text.substr(from, end - from);
  }
  static std::string DecodeBase64(const std::string& text) {
    std::string bytes(text.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return {};
    std::size_t size = static_cast<std::size_t>(n);
    for (auto at = text.rbegin(); at != text.rend() && *at == '='; ++at) --size;
    bytes.resize(size);
    return bytes;
  }
  static std::string Wrap(Service service, const std::string& inner) {
    return service == Service::kReception
               ? Envelope("<ns2:validarComprobanteResponse xmlns:ns2=\"http://ec.gob.sri.ws.recepcion\">"
                          "<RespuestaRecepcionComprobante>" + inner +
                          "</RespuestaRecepcionComprobante></ns2:validarComprobanteResponse>")
               : Envelope("<ns2:autorizacionComprobanteResponse xmlns:ns2=\"http://ec.gob.sri.ws.autorizacion\">"
                          "<RespuestaAutorizacionComprobante>" + inner +
                          "</RespuestaAutorizacionComprobante></ns2:autorizacionComprobanteResponse>");
  }

  std::deque<SriAnswer>& Queued(Service service) {
    return service == Service::kReception ? reception_ : authorization_;
  }

  sorlen::testing::FakeHttpServer::Reply Answer(const sorlen::testing::FakeHttpServer::Request& request) {
    Call call;
    call.environment = request.Target.rfind("/produccion", 0) == 0 ? "produccion" : "pruebas";
    call.service = request.Target.find("Recepcion") != std::string::npos ? Service::kReception
                                                                         : Service::kAuthorization;
    if (call.service == Service::kReception) {
      call.payload = DecodeBase64(Between(request.Body, "<xml>", "</xml>"));
      call.key = Between(call.payload, "<claveAcceso>", "</claveAcceso>");
    } else {
      call.payload = Between(request.Body, "<claveAccesoComprobante>", "</claveAccesoComprobante>");
      call.key = call.payload;
    }

    std::unique_lock lock(mutex_);
    if (call.service == Service::kReception) documents_[call.key] = call.payload;
    calls_.push_back(call);
    changed_.notify_all();

    SriAnswer answer = call.service == Service::kReception ? Received() : NoVerdict();
    auto& by_key = call.service == Service::kReception ? reception_by_key_ : authorization_by_key_;
    if (const auto found = by_key.find(call.key); found != by_key.end()) {
      answer = found->second;
    } else if (auto& queue = Queued(call.service); !queue.empty()) {
      answer = queue.front();
      queue.pop_front();
    }
    if (answer.hold) changed_.wait(lock, [this] { return released_; });
    if (answer.echo_copy) {
      const auto document = documents_.find(call.key);
      answer = Verdict(answer.verdict, document == documents_.end() ? "" : document->second + kCopyMark);
    }
    return {answer.status, answer.fault ? Envelope(answer.inner) : Wrap(call.service, answer.inner)};
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<SriAnswer> reception_;
  std::deque<SriAnswer> authorization_;
  std::map<std::string, SriAnswer> reception_by_key_;
  std::map<std::string, SriAnswer> authorization_by_key_;
  std::map<std::string, std::string> documents_;
  std::vector<Call> calls_;
  bool released_ = false;
  sorlen::testing::FakeHttpServer server_;  // last: stopped first, while the rest still exists
};

}  // namespace sorlen::application::service::testing
