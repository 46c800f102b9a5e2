#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>
#include <type_traits>

namespace sorlen::logging {

namespace format_detail {

enum class ArgClass { kInteger, kFloating, kLongDouble, kText, kPointer, kOther };

struct ArgInfo {
  ArgClass kind;
  std::size_t size;  // of an integer after the default promotions
};

template <typename T>
constexpr ArgInfo Classify() {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*> || std::is_same_v<D, std::string>) {
    return {ArgClass::kText, 0};
  } else if constexpr (std::is_integral_v<D>) {
    return {ArgClass::kInteger, sizeof(D) < sizeof(int) ? sizeof(int) : sizeof(D)};
  } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
    return {ArgClass::kFloating, 0};
  } else if constexpr (std::is_same_v<D, long double>) {
    return {ArgClass::kLongDouble, 0};
  } else if constexpr (std::is_pointer_v<D> || std::is_null_pointer_v<D>) {
    return {ArgClass::kPointer, 0};
  } else {
    return {ArgClass::kOther, 0};
  }
}

// Calling one of these during constant evaluation fails the build; its name says why.
inline void PrintfFormatNeedsMoreArguments() {}
inline void PrintfFormatHasTooManyArguments() {}
inline void PrintfArgumentDoesNotFitItsConversion() {}
inline void PrintfConversionNotSupported() {}

enum class Length { kNone, kChar, kShort, kLong, kLongLong, kIntMax, kSize, kPtrDiff, kLongDouble };
enum class Verdict { kFits, kMismatch, kUnsupported };

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t IntegerSize(Length length) {
  switch (length) {
    case Length::kLong: return sizeof(long);
    case Length::kLongLong: return sizeof(long long);
    case Length::kIntMax: return sizeof(std::intmax_t);
    case Length::kSize: return sizeof(std::size_t);
    case Length::kPtrDiff: return sizeof(std::ptrdiff_t);
    default: return sizeof(int);
  }
}

constexpr Verdict Judge(char conversion, Length length, ArgInfo arg) {
  const auto verdict = [](bool fits) { return fits ? Verdict::kFits : Verdict::kMismatch; };
  switch (conversion) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': {
      if (length == Length::kLongDouble) return Verdict::kUnsupported;
      const bool small = length == Length::kNone || length == Length::kChar || length == Length::kShort;
      const std::size_t size = IntegerSize(length);
      return verdict(arg.kind == ArgClass::kInteger && (small ? arg.size <= size : arg.size == size));
    }
    case 'c':
      if (length != Length::kNone) return Verdict::kUnsupported;
      return verdict(arg.kind == ArgClass::kInteger && arg.size <= sizeof(int));
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      if (length == Length::kLongDouble) return verdict(arg.kind == ArgClass::kLongDouble);
      if (length != Length::kNone && length != Length::kLong) return Verdict::kUnsupported;
      return verdict(arg.kind == ArgClass::kFloating);
    case 's':
      if (length != Length::kNone) return Verdict::kUnsupported;
      return verdict(arg.kind == ArgClass::kText);
    case 'p':
      if (length != Length::kNone) return Verdict::kUnsupported;
      return verdict(arg.kind == ArgClass::kPointer || arg.kind == ArgClass::kText);
    default:
      return Verdict::kUnsupported;
  }
}

constexpr Length ReadLength(const char*& p) {
  switch (*p) {
    case 'h': ++p; if (*p == 'h') { ++p; return Length::kChar; } return Length::kShort;
    case 'l': ++p; if (*p == 'l') { ++p; return Length::kLongLong; } return Length::kLong;
    case 'j': ++p; return Length::kIntMax;
    case 'z': ++p; return Length::kSize;
    case 't': ++p; return Length::kPtrDiff;
    case 'L': ++p; return Length::kLongDouble;
    default: return Length::kNone;
  }
}

// Checks a printf pattern against the argument types, as the compiler's format warnings do
// for printf itself. Refused as well: %n, positional arguments and the locale's grouping flag.
template <std::size_t N>
constexpr void CheckPrintf(const char* text, const std::array<ArgInfo, N>& args) {
  std::size_t next = 0;
  const auto take = [&]() -> ArgInfo {
    if (next == N) {
      PrintfFormatNeedsMoreArguments();
      return {ArgClass::kOther, 0};
    }
    return args[next++];
  };
  // A width or precision of "*" takes an int argument; digits take none.
  const auto skip_number = [&](const char*& p) {
    if (*p == '*') {
      ++p;
      if (Judge('d', Length::kNone, take()) != Verdict::kFits) PrintfArgumentDoesNotFitItsConversion();
      return;
    }
    while (IsDigit(*p)) ++p;
  };
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '%') continue;
    if (*++p == '%') continue;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
    skip_number(p);
    if (*p == '$' || *p == '\'' || *p == 'I') PrintfConversionNotSupported();
    if (*p == '.') {
      ++p;
      skip_number(p);
    }
    const Length length = ReadLength(p);
    if (*p == '\0') {
      PrintfConversionNotSupported();
      return;
    }
    switch (Judge(*p, length, take())) {
      case Verdict::kFits: break;
      case Verdict::kMismatch: PrintfArgumentDoesNotFitItsConversion(); break;
      case Verdict::kUnsupported: PrintfConversionNotSupported(); break;
    }
  }
  if (next != N) PrintfFormatHasTooManyArguments();
}

// printf of a std::string takes its characters; everything else goes as it is.
inline const char* PrintfArg(const std::string& text) { return text.c_str(); }
template <typename T>
const T& PrintfArg(const T& value) {
  return value;
}

}  // namespace format_detail

// A printf pattern checked against its arguments at compile time, carrying the position of
// the statement that wrote it so the error log can name the caller's file and line.
template <typename... Args>
struct CheckedFormat {
  const char* text;
  std::source_location where;

  consteval CheckedFormat(const char* pattern, std::source_location caller = std::source_location::current())
      : text(pattern), where(caller) {
    format_detail::CheckPrintf(pattern, std::array<format_detail::ArgInfo, sizeof...(Args)>{format_detail::Classify<Args>()...});
  }
};

// The argument types are taken from the call's arguments, not from the pattern.
template <typename... Args>
using FormatString = CheckedFormat<std::type_identity_t<Args>...>;

// vsnprintf into a string. The program runs with LC_NUMERIC "C", so numbers do not take
// the user's locale.
std::string FormatPrintf(const char* format, ...);

}  // namespace sorlen::logging
