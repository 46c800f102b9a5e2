#pragma once

namespace sorlen::app {

// What the program registers about itself before start-up proper.
struct AppMetadata {
  const char* ID;
  const char* Name;
  const char* Version;
  int Build;
  const char* Icon;  // a built-in image
  bool Release;
};

inline constexpr AppMetadata kMetadata{
    .ID = "3c9f6a2e-7d41-4b8a-9e05-1f62d8c4b7a9",
    .Name = "Sorlen",
    .Version = "1.0.0",
    .Build = 57,
    .Icon = ":/icon-512.png",
    .Release = false,
};

// The desktop's application ID.
inline constexpr const char* kApplicationID = "com.sorlen";

}  // namespace sorlen::app
