#pragma once

#include <QString>
#include <memory>

class QApplication;

namespace sorlen::ui {

// Where a desktop notification ends up.
class NotificationSink {
 public:
  virtual ~NotificationSink() = default;
  virtual void Show(const QString& title, const QString& content) = 0;
};

// The desktop's notification service (freedesktop, over the session bus); when it is absent
// or refuses, a message of a tray icon; without a tray either, nothing.
std::unique_ptr<NotificationSink> NewDesktopNotificationSink(QApplication* app);

// The process-wide notifier of the background work. Sends nothing until InitNotifier (or a
// test) gave it a sink. Used on the UI thread.
class NotificationManager {
 public:
  void Send(const QString& title, const QString& content);
  // "ℹ️ " before the title.
  void Info(const QString& title, const QString& content);
  // "✅ " before the title.
  void Success(const QString& title, const QString& content);
  // "⚠️ " before the title.
  void Warning(const QString& title, const QString& content);

  // Replaces the sink (tests); returns the previous one.
  std::unique_ptr<NotificationSink> SetSink(std::unique_ptr<NotificationSink> sink);

 private:
  std::unique_ptr<NotificationSink> sink_;
};

NotificationManager& Notifier();
// Points the notifier at the desktop for the application.
void InitNotifier(QApplication* app);

}  // namespace sorlen::ui
