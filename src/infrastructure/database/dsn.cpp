#include "infrastructure/database/dsn.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

namespace sorlen::infrastructure::database {

namespace {

constexpr std::array<std::string_view, 4> kSSLModes = {"disable", "require", "verify-ca", "verify-full"};

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "+" stays a "+": the values were inserted as they are, and time zones such as
// "Etc/GMT+5" carry one.
std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// A value inside single quotes as libpq's key/value syntax reads it.
std::string QuoteConnValue(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  out += '\'';
  return out;
}

// The server splits `options` at blanks unless escaped with a backslash.
std::string EscapeOption(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '\\' || c == ' ') out += '\\';
    out += c;
  }
  return out;
}

struct Authority {
  std::string user;
  std::optional<std::string> password;
  std::string host;
  std::string port;
};

base::Result<Authority> ParseAuthority(std::string_view authority) {
  Authority parsed;
  std::string_view host_port = authority;
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view user_info = authority.substr(0, at);
    host_port = authority.substr(at + 1);
    const auto colon = user_info.find(':');
    auto user = PercentDecode(user_info.substr(0, colon));
    if (!user) return base::Fail("invalid percent-encoding in the user name");
    parsed.user = std::move(*user);
    if (colon != std::string_view::npos) {
      parsed.password = PercentDecode(user_info.substr(colon + 1));
      if (!parsed.password) return base::Fail("invalid percent-encoding in the password");
    }
  }
  if (!host_port.empty() && host_port.front() == '[') {
    const auto close = host_port.find(']');
    if (close == std::string_view::npos) return base::Fail("missing ']' in the host");
    parsed.host = host_port.substr(1, close - 1);
    host_port.remove_prefix(close + 1);
    if (!host_port.empty() && host_port.front() != ':') return base::Fail("invalid text after the host");
    if (!host_port.empty()) parsed.port = host_port.substr(1);
  } else {
    const auto colon = host_port.find(':');
    parsed.host = host_port.substr(0, colon);
    if (colon != std::string_view::npos) parsed.port = host_port.substr(colon + 1);
  }
  if (!parsed.port.empty()) {
    unsigned value = 0;
    const char* end = parsed.port.data() + parsed.port.size();
    const auto [ptr, ec] = std::from_chars(parsed.port.data(), end, value);
    if (ec != std::errc() || ptr != end || value > 65535) return base::Fail("invalid port \"" + parsed.port + "\"");
  }
  return parsed;
}

using QueryParams = std::vector<std::pair<std::string, std::string>>;

base::Result<QueryParams> ParseQuery(std::string_view query) {
  QueryParams params;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    auto key = PercentDecode(pair.substr(0, eq));
    auto value = PercentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!key || !value) return base::Fail("invalid percent-encoding in the query");
    params.emplace_back(std::move(*key), std::move(*value));
  }
  return params;
}

void AddParam(std::string& conninfo, std::string_view key, std::string_view value) {
  if (!conninfo.empty()) conninfo += ' ';
  conninfo += key;
  conninfo += '=';
  conninfo += QuoteConnValue(value);
}

}  // namespace

std::string BuildDSN(const config::Config& config) {
  const auto& db = config.Database;
  std::array<char, 16> port{};
  const auto [end, ec] = std::to_chars(port.data(), port.data() + port.size(), db.Port);
  (void)ec;  // an int always fits
  std::string url = "postgres://";
  url += PercentEncode(db.User);
  url += ':';
  url += PercentEncode(db.Password);
  url += '@';
  url += db.Host;
  url += ':';
  url.append(port.data(), end);
  url += '/';
  url += db.Name;
  url += "?sslmode=";
  url += db.SSLMode;
  url += "&TimeZone=";
  url += db.TimeZone;
  url += "&search_path=public";
  return url;
}

base::Result<ConnInfo> ParseDSN(std::string_view url) {
  std::string_view rest = url;
  if (rest.starts_with("postgres://")) {
    rest.remove_prefix(11);
  } else if (rest.starts_with("postgresql://")) {
    rest.remove_prefix(13);
  } else {
    return base::Fail("the connection URL must start with postgres://");
  }
  if (rest.find('#') != std::string_view::npos) return base::Fail("unexpected '#' in the connection URL");

  const auto query_start = rest.find('?');
  const std::string_view query = query_start == std::string_view::npos ? std::string_view() : rest.substr(query_start + 1);
  rest = rest.substr(0, query_start);
  const auto slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);

  auto parsed = ParseAuthority(authority);
  if (!parsed) return std::unexpected(parsed.error());
  auto database = PercentDecode(path);
  if (!database) return base::Fail("invalid percent-encoding in the database name");
  auto params = ParseQuery(query);
  if (!params) return std::unexpected(params.error());

  std::optional<std::string> sslmode;
  std::string options;
  for (const auto& [key, value] : *params) {
    if (key == "sslmode") {
      sslmode = value;
      continue;
    }
    if (!options.empty()) options += ' ';
    options += "-c " + EscapeOption(key) + "=" + EscapeOption(value);
  }
  // Dates and timestamps are read back in ISO form whatever the server's default style.
  if (!options.empty()) options += ' ';
  options += "-c DateStyle=ISO";
  const std::string mode = sslmode.value_or("");
  bool allowed = false;
  for (auto candidate : kSSLModes) allowed = allowed || mode == candidate;
  if (!allowed) {
    return base::Fail("sslmode \"" + mode + "\" is not supported (use disable, require, verify-ca or verify-full)");
  }

  // Empty parts are left out so libpq falls back to its defaults, as for a URL without them.
  ConnInfo info;
  if (!parsed->host.empty()) AddParam(info.text, "host", parsed->host);
  if (!parsed->port.empty()) AddParam(info.text, "port", parsed->port);
  if (!parsed->user.empty()) AddParam(info.text, "user", parsed->user);
  if (parsed->password && !parsed->password->empty()) AddParam(info.text, "password", *parsed->password);
  if (!database->empty()) AddParam(info.text, "dbname", *database);
  AddParam(info.text, "sslmode", mode);
  // Text always travels as UTF-8, whatever the database's own encoding.
  AddParam(info.text, "client_encoding", "UTF8");
  if (!options.empty()) AddParam(info.text, "options", options);
  return info;
}

}  // namespace sorlen::infrastructure::database
