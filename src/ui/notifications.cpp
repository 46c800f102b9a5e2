/*
 * Delivers short messages to the desktop on behalf of one process-wide notifier. A message passes
 * from the notifier to its sink, which first asks the session bus service what it can display and
 * then sends the text in a suitable form. Both bus calls are asynchronous, so the UI thread does
 * not wait for the service. If the bus is not connected or the sending fails, the message goes to
 * a tray icon instead. The steps after the question run in callbacks that need a running event
 * loop.
 */
#include "ui/notifications.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVariantMap>

namespace sorlen::ui {

namespace {

constexpr int kTrayMessageMs = 10000;

// One tray icon, made on first need and owned by the application.
void ShowInTray(QApplication* app, const QString& title, const QString& content) {
  if (app == nullptr || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  const QString name = QStringLiteral("sorlenNotificationTray");
  // The icon is looked up by object name among the application's children, so later messages reuse
  // it without a global variable.
  auto* tray = app->findChild<QSystemTrayIcon*>(name, Qt::FindDirectChildrenOnly);
  if (tray == nullptr) {
    tray = new QSystemTrayIcon(app->windowIcon(), app);
    tray->setObjectName(name);
  }
  tray->show();
  tray->showMessage(title, content, QSystemTrayIcon::Information, kTrayMessageMs);
  // The icon is the timer's context object, so the callback is dropped if the application has
  // deleted it by then.
  QTimer::singleShot(kTrayMessageMs, tray, [tray] { tray->hide(); });
}

QDBusMessage NotificationsCall(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                        QStringLiteral("/org/freedesktop/Notifications"),
                                        QStringLiteral("org.freedesktop.Notifications"), method);
}

class DesktopNotificationSink : public NotificationSink {
 public:
  explicit DesktopNotificationSink(QApplication* app) : app_(app) {}

  // The body may carry names people typed; a service that reads markup in bodies gets it
  // escaped. One that does not say is taken to read markup: an escaped text is still readable.
  void Show(const QString& title, const QString& content) override {
    if (!app_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      ShowInTray(app_, title, content);
      return;
    }
    auto* asked =
        new QDBusPendingCallWatcher(bus.asyncCall(NotificationsCall(QStringLiteral("GetCapabilities"))), app_);
    // The callback captures this guarded copy and not the sink itself, so an answer may arrive
    // after SetSink() has replaced and destroyed the sink.
    QPointer<QApplication> app = app_;
    QObject::connect(asked, &QDBusPendingCallWatcher::finished, app_, [app, asked, title, content] {
      const QDBusPendingReply<QStringList> capabilities = *asked;
      asked->deleteLater();
      // A failed question counts as markup support. Only the body is escaped; the plain content
      // travels along for the tray, which must not show the escaped form.
      const bool markup = capabilities.isError() || capabilities.value().contains(QStringLiteral("body-markup"));
      Notify(app, title, content, markup ? content.toHtmlEscaped() : content);
    });
  }

 private:
  static void Notify(QPointer<QApplication> app, const QString& title, const QString& content, const QString& body) {
    if (!app) return;
    QDBusMessage notify = NotificationsCall(QStringLiteral("Notify"));
    // The order and types follow the freedesktop Notify signature: application name, id to
    // replace, icon, summary, body, actions, hints, timeout. The id must be unsigned, hence 0u,
    // which replaces nothing; -1 leaves the display time to the service.
    notify << QStringLiteral("Sorlen") << 0u << QString() << title << body << QStringList() << QVariantMap() << -1;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), app);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, app, [app, watcher, title, content] {
      // No notification service on this desktop: the tray says it instead.
      if (watcher->isError()) ShowInTray(app, title, content);
      watcher->deleteLater();
    });
  }

  // Guarded because the notifier is a static object and its sink can outlive the application;
  // Show() then does nothing.
  QPointer<QApplication> app_;
};

}  // namespace

std::unique_ptr<NotificationSink> NewDesktopNotificationSink(QApplication* app) {
  return std::make_unique<DesktopNotificationSink>(app);
}

// Info, Success and Warning all end here. Without a sink the message is dropped silently.
void NotificationManager::Send(const QString& title, const QString& content) {
  if (sink_) sink_->Show(title, content);
}

void NotificationManager::Info(const QString& title, const QString& content) {
  Send(QStringLiteral("ℹ️ ") + title, content);
}

void NotificationManager::Success(const QString& title, const QString& content) {
  Send(QStringLiteral("✅ ") + title, content);
}

void NotificationManager::Warning(const QString& title, const QString& content) {
  Send(QStringLiteral("⚠️ ") + title, content);
}

// After the swap the parameter holds the previous sink, which the caller now owns. Passing null
// turns notifications off.
std::unique_ptr<NotificationSink> NotificationManager::SetSink(std::unique_ptr<NotificationSink> sink) {
  std::swap(sink_, sink);
  return sink;
}

// The manager is built on the first call and is the same object for every caller.
NotificationManager& Notifier() {
  static NotificationManager manager;
  return manager;
}

// The previous sink is returned and discarded here, so calling this again destroys the old one.
void InitNotifier(QApplication* app) { Notifier().SetSink(NewDesktopNotificationSink(app)); }

}  // namespace sorlen::ui
