/*
 * Checks two layers of notifications: the manager, which marks titles and passes text to a sink,
 * and the desktop sink, which sends it over D-Bus. The manager is tested with a sink that writes
 * into a vector. The desktop sink is tested with a fake service registered on the real session
 * bus, whose stated capabilities decide which body text is expected. That second test needs a
 * session bus with no notification service on it and is skipped otherwise.
 */
#include "ui/notifications.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QVariantMap>
#include <vector>

#include "support/qt_wait.h"

namespace sorlen::ui {
namespace {

// The desktop's notification service, as the session bus offers it.
class FakeNotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Received {
    QString app;
    QString summary;
    QString body;
  };
  std::vector<Received> received;
  // The test changes this between cases while keeping one sink, so a sink that remembered its
  // first answer would fail the markup case.
  QStringList capabilities = {QStringLiteral("body")};

 public slots:
  QStringList GetCapabilities() { return capabilities; }
  // Qt derives the D-Bus signature from these parameter types, so the unused ones must stay too.
  // The id returned is the count after the push, so it starts at 1 and is not zero.
  uint Notify(const QString& app_name, uint, const QString&, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap&, int) {
    received.push_back({app_name, summary, body});
    return static_cast<uint>(received.size());
  }
};

class RecordingSink : public NotificationSink {
 public:
  // The vector is borrowed, so it must still exist whenever Show is called.
  explicit RecordingSink(std::vector<QString>* shown) : shown_(shown) {}
  void Show(const QString& title, const QString& content) override { shown_->push_back(title + "|" + content); }

 private:
  std::vector<QString>* shown_;
};

TEST(NotificationManagerTest, InfoAndSuccessMarkTheTitleAndNothingGoesOutWithoutASink) {
  NotificationManager manager;
  manager.Send(QStringLiteral("Nadie"), QStringLiteral("escucha"));  // no sink: nothing, no crash
  std::vector<QString> shown;
  manager.SetSink(std::make_unique<RecordingSink>(&shown));
  manager.Send(QStringLiteral("Aviso"), QStringLiteral("texto"));
  manager.Info(QStringLiteral("Transacciones Recurrentes"), QStringLiteral("dos"));
  manager.Success(QStringLiteral("Facturación Electrónica"), QStringLiteral("tres"));
  // Comparing the whole list also proves that the message sent before the sink was set was
  // dropped, not queued: it would come first here.
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("Aviso|texto"),
                                         QStringLiteral("ℹ️ Transacciones Recurrentes|dos"),
                                         QStringLiteral("✅ Facturación Electrónica|tres")}));
}

TEST(DesktopNotificationSinkTest, NotificationsGoToTheFreedesktopServiceOfTheSessionBus) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) GTEST_SKIP() << "no session bus";
  const QString service = QStringLiteral("org.freedesktop.Notifications");
  // Both skips come before anything is registered, so they leave nothing to undo.
  if (bus.interface()->isServiceRegistered(service)) GTEST_SKIP() << "a real notification service is running";
  FakeNotificationService fake;
  ASSERT_TRUE(bus.registerService(service));
  ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                 QDBusConnection::ExportAllSlots));

  // A service that reads markup in bodies gets people's text escaped; one that does not, as is.
  struct Case {
    QStringList capabilities;
    QString content;
    QString body;
  };
  const QString names = QStringLiteral("Falló la factura de <b>Ana</b> & <img src=\"/etc/hostname\">");
  const Case kCases[] = {
      {{QStringLiteral("body")}, QStringLiteral("2 comprobantes han sido autorizados por el SRI."),
       QStringLiteral("2 comprobantes han sido autorizados por el SRI.")},
      {{QStringLiteral("body"), QStringLiteral("body-markup")}, names,
       QStringLiteral("Falló la factura de &lt;b&gt;Ana&lt;/b&gt; &amp; &lt;img src=&quot;/etc/hostname&quot;&gt;")},
      {{QStringLiteral("body")}, names, names},
  };
  auto sink = NewDesktopNotificationSink(qApp);
  for (const Case& c : kCases) {
    fake.capabilities = c.capabilities;
    fake.received.clear();
    sink->Show(QStringLiteral("✅ Facturación Electrónica"), c.content);
    EXPECT_TRUE(testing::WaitUntil([&] { return !fake.received.empty(); })) << c.content.toStdString();
    // A case whose call never arrived has already failed above; going on would read the first
    // element of an empty vector.
    if (fake.received.empty()) continue;
    EXPECT_EQ(fake.received.size(), 1u);
    EXPECT_EQ(fake.received[0].app, QStringLiteral("Sorlen"));
    EXPECT_EQ(fake.received[0].summary, QStringLiteral("✅ Facturación Electrónica"));
    EXPECT_EQ(fake.received[0].body, c.body);
  }
  // The session bus connection is shared by the whole process, so the name would outlive this
  // test. The loop uses EXPECT rather than ASSERT, which lets a failed case still reach this
  // cleanup.
  bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  bus.unregisterService(service);
}

}  // namespace
}  // namespace sorlen::ui

#include "notifications_test.moc"
