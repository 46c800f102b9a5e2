#include "infrastructure/http/endpoint_policy.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace sorlen::infrastructure::http {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// A part of a parsed URL; empty when absent.
std::string UrlPart(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK) return {};
  // Copied first, because curl_free ends the life of the string curl allocated.
  std::string text = value;
  curl_free(value);
  return text;
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
  if (Lower(host) == "localhost") return true;
  // curl hands out an IPv6 host in brackets, which inet_pton does not accept.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

base::Result<Endpoint> CheckEndpoint(std::string_view url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  const std::string text(url);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return base::Fail("dirección del servicio no válida: " + text, base::ErrorKind::InvalidInput);
  }
  Endpoint endpoint;
  endpoint.Scheme = Lower(UrlPart(parsed.get(), CURLUPART_SCHEME));
  endpoint.Host = UrlPart(parsed.get(), CURLUPART_HOST);
  endpoint.Loopback = IsLoopbackHost(endpoint.Host);
  if (endpoint.Scheme == "https" || (endpoint.Scheme == "http" && endpoint.Loopback)) return endpoint;
  return base::Fail("conexión rechazada: " + text + " no usa HTTPS ni es una dirección local",
                    base::ErrorKind::PermissionDenied);
}

}  // namespace sorlen::infrastructure::http
