/*
 * Sends one POST through a libcurl easy handle and collects the answer in memory. The URL must
 * pass CheckEndpoint before a handle is created; then the header list is built, the options are
 * set and the blocking transfer runs. Handle, header list and buffers live inside the call, so
 * concurrent calls share only the one-time library set-up.
 */
#include "infrastructure/http/http_post.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <vector>

#include "infrastructure/http/endpoint_policy.h"

namespace sorlen::infrastructure::http {

namespace {

void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  // Any other count would make curl abort the transfer with a write error.
  return size * count;
}

}  // namespace

base::Result<HttpResponse> HttpPost(const HttpPostRequest& request) {
  auto endpoint = CheckEndpoint(request.Url);
  if (!endpoint) return base::Fail(endpoint.error());
  InitCurl();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return base::Fail("no se pudo crear el cliente HTTP");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  // "Expect:" without a value keeps curl from sending Expect: 100-continue and waiting for the
  // go-ahead before the body.
  std::vector<std::string> lines{"Content-Type: " + request.ContentType, "Expect:"};
  lines.insert(lines.end(), request.Headers.begin(), request.Headers.end());
  for (const std::string& header : lines) {
    curl_slist* grown = curl_slist_append(headers.get(), header.c_str());
    if (grown == nullptr) return base::Fail("no se pudo preparar la solicitud HTTP");
    // Appending to a non-empty list returns the same head, so a reset without this release would
    // free the list just grown. When the append fails, the old list is still owned and is freed on
    // return.
    headers.release();
    headers.reset(grown);
  }

  HttpResponse response;
  char detail[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect could lead to an address CheckEndpoint never saw, so a 3xx answer is returned as it
  // is.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  // curl keeps this pointer without copying the body, so request.Body must stay unchanged until
  // the transfer ends.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.Body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.Body);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.Timeout.count()));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals, safe on worker threads
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.CaFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, request.CaFile.c_str());
  // A proxy from the environment must not carry what is meant for this machine.
  if (endpoint->Loopback) curl_easy_setopt(h, CURLOPT_PROXY, "");

  const CURLcode code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.Status);
  // A time-out halfway through the body of a 200 gives a failed code but Status 200, and takes the
  // normal return.
  if (code != CURLE_OK && response.Status == 0) {
    // curl's words, kept as they are for the log and marked as not meant for a person.
    const std::string text = detail[0] != '\0' ? detail : curl_easy_strerror(code);
    return base::Fail(base::Error::WrapAs(base::Error(text, base::ErrorKind::External), text, base::ErrorKind::Network));
  }
  return response;
}

}  // namespace sorlen::infrastructure::http
