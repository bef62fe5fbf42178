// What the headless GNOME session's monitor shows, read through mutter's own screen cast (which
// asks no approval), for the tests to check the screen and find windows on it. The monitor is the
// primary one, or the one GNOME_SCREEN_MONITOR names (its connector, such as Meta-1).
//   gnome_screen pixel X Y                   prints the pixel's colour as rrggbb
//   gnome_screen wait X Y RRGGBB SECONDS     waits until the pixel shows that colour
//   gnome_screen find RRGGBB                 prints "X Y W H", the box around that colour
//   gnome_screen sum X Y W H                 prints a fingerprint of that part of the monitor
//   gnome_screen shot FILE.ppm               the whole monitor as a picture
//   gnome_screen rate SECONDS                prints "P pictures a second, newest M ms old at
//                                            the median, L ms at the longest": the pictures the
//                                            stream took over SECONDS, and the newest one's age,
//                                            looked at every 10 ms
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Desktop.h"
#include "platform/portal/ScreenStream.h"

namespace {

// Turns the D-Bus signal that brings the stream's PipeWire node id into something main can wait
// for. A node of 0 means that no id has come yet.
class TNodeWaiter : public QObject {
  Q_OBJECT

 public:
  unsigned node = 0;
  QEventLoop loop;

 public Q_SLOTS:
  void Added(unsigned id) {
    node = id;
    loop.quit();
  }
};

const QString kService = QStringLiteral("org.gnome.Mutter.ScreenCast");

// Blocks for at most ten seconds. Anything but a proper reply, a timeout included, prints the
// method and the error and ends the program with status 2, so callers read the reply's arguments
// without testing for failure.
QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
  call.setArguments(arguments);
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(method), qPrintable(reply.errorMessage()));
    std::exit(2);
  }
  return reply;
}

// Connects to the PipeWire socket in the session's runtime folder, which XDG_RUNTIME_DIR must
// name, and returns the connected descriptor. A failure ends the program with status 2.
int PipeWireSocket() {
  const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/pipewire-0";
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure starts zeroed and the copy stops one byte short of the end, so the path stays
  // terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    std::perror("pipewire-0");
    std::exit(2);
  }
  return fd;
}

// A TColorRef keeps red in its low byte, so the bytes are printed from the lowest up: 0x336699
// gives "996633". The digits are lower case, which matters where the result is compared as text.
std::string Hex(TColorRef color) {
  char text[8];
  std::snprintf(text, sizeof(text), "%02x%02x%02x", color & 0xff, (color >> 8) & 0xff,
                (color >> 16) & 0xff);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // Each command takes at least one argument of its own, after the program's name and the
  // command's.
  if (args.size() < 3) return 2;
  const QString session = Call(QStringLiteral("/org/gnome/Mutter/ScreenCast"),
                               QStringLiteral("org.gnome.Mutter.ScreenCast"),
                               QStringLiteral("CreateSession"), {QVariantMap()})
                              .arguments()
                              .value(0)
                              .value<QDBusObjectPath>()
                              .path();
  // The `u` suffix makes the option travel over D-Bus as an unsigned integer, since the variant's
  // type decides the type sent.
  const QString stream = Call(session, QStringLiteral("org.gnome.Mutter.ScreenCast.Session"),
                              QStringLiteral("RecordMonitor"),
                              {qEnvironmentVariable("GNOME_SCREEN_MONITOR"),
                               QVariantMap{{QStringLiteral("cursor-mode"), 0u}}})
                             .arguments()
                             .value(0)
                             .value<QDBusObjectPath>()
                             .path();
  TNodeWaiter waiter;
  // The slot is connected before Start is called, so a signal sent as soon as the stream starts is
  // not missed.
  QDBusConnection::sessionBus().connect(
      kService, stream, QStringLiteral("org.gnome.Mutter.ScreenCast.Stream"),
      QStringLiteral("PipeWireStreamAdded"), &waiter, SLOT(Added(unsigned)));
  Call(session, QStringLiteral("org.gnome.Mutter.ScreenCast.Session"), QStringLiteral("Start"), {});
  // Limits the wait to ten seconds: the timer quits the loop and leaves node at 0, which the
  // second test below turns into status 2.
  QTimer::singleShot(10000, &waiter.loop, &QEventLoop::quit);
  // The id may have been delivered already. Quitting a loop that is not yet running has no effect,
  // so entering it then would only wait for the timer.
  if (waiter.node == 0) waiter.loop.exec();
  if (waiter.node == 0) return 2;

  int status = 0;
  try {
    // The stream lives inside the try block, so it is destroyed before the session is told to
    // stop, whether the command finishes or throws EScreenError.
    TScreenStream screen(PipeWireSocket(), waiter.node, std::chrono::milliseconds(5000));
    const QString& what = args[1];
    if (what == "pixel" || what == "wait") {
      const int x = args[2].toInt();
      const int y = args[3].toInt();
      // For `wait` this is the time limit; `pixel` leaves the loop after its first look and does
      // not need it. The test comes at the loop's end, so even a wait of 0 seconds looks once.
      const auto deadline = std::chrono::steady_clock::now() +
                            std::chrono::seconds(what == "wait" ? args.value(5).toInt() : 0);
      std::string seen;
      do {
        seen = Hex(FramePixel(screen.Newest().Frame(), x, y));
        // The colours are compared as text, so RRGGBB has to be given in lower case, as Hex writes
        // it: "FF0000" does not match "ff0000".
        if (what == "pixel" || seen == args[4].toStdString()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      } while (std::chrono::steady_clock::now() < deadline);
      // The last colour seen is printed even when the wait runs out, which shows what was there
      // instead; only the status, 1, tells of the failure.
      std::printf("%s\n", seen.c_str());
      status = what == "pixel" || seen == args[4].toStdString() ? 0 : 1;
    } else if (what == "shot") {
      const TScreenStream::TNewest newest = screen.Newest();
      const TFrameView& frame = newest.Frame();
      FILE* file = std::fopen(args[2].toLocal8Bit().constData(), "wb");
      if (file == nullptr) return 2;
      // The header of a binary PPM: width, height and the highest channel value, followed by three
      // bytes a pixel, red first, rows from the top.
      std::fprintf(file, "P6\n%d %d\n255\n", frame.width, frame.height);
      for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
          const TColorRef c = FramePixel(frame, x, y);
          const unsigned char rgb[3] = {static_cast<unsigned char>(c & 0xff),
                                        static_cast<unsigned char>((c >> 8) & 0xff),
                                        static_cast<unsigned char>((c >> 16) & 0xff)};
          std::fwrite(rgb, 1, 3, file);
        }
      std::fclose(file);
    } else if (what == "rate") {
      using namespace std::chrono;
      const auto begin = steady_clock::now();
      const std::uint64_t first = screen.Newest().Sequence();
      std::vector<double> ages;
      while (steady_clock::now() - begin < seconds(args[2].toInt())) {
        std::this_thread::sleep_for(milliseconds(10));
        const TScreenStream::TNewest newest = screen.Newest();
        ages.push_back(
            duration<double, std::milli>(steady_clock::now() - newest.Arrived()).count());
      }
      // The rate comes from the difference in sequence numbers, not from the number of looks, so
      // pictures that came and went between two looks count too. A sequence going from 100 to 220
      // in 2 seconds gives 60.0 a second.
      const double taken = static_cast<double>(screen.Newest().Sequence() - first);
      std::sort(ages.begin(), ages.end());
      // With the ages sorted, the middle one is the median and the last the longest. For an even
      // count the upper of the two middle ones is taken: of 4 ages, the third.
      std::printf(
          "%.1f pictures a second, newest %.0f ms old at the median, %.0f ms at the longest\n",
          taken / duration<double>(steady_clock::now() - begin).count(), ages[ages.size() / 2],
          ages.back());
    } else if (what == "sum") {
      const TScreenStream::TNewest newest = screen.Newest();
      const TFrameView& frame = newest.Frame();
      unsigned long long sum = 0;
      // Multiplying before each addition makes the order of the pixels count: with M as the
      // multiplier, colours 1 then 2 give M + 2, but 2 then 1 give 2M + 1. The unsigned sum wraps
      // on overflow, which is well defined, so the same pixels give the same fingerprint.
      // Different pixels could still share one.
      for (int y = args[3].toInt(); y < args[3].toInt() + args[5].toInt(); ++y)
        for (int x = args[2].toInt(); x < args[2].toInt() + args[4].toInt(); ++x)
          sum = sum * 1099511628211ull + FramePixel(frame, x, y);
      std::printf("%llx\n", sum);
    } else if (what == "find") {
      const TScreenStream::TNewest newest = screen.Newest();
      const TFrameView& frame = newest.Frame();
      const unsigned rgb = args[2].toUInt(nullptr, 16);
      // Puts the colour into TColorRef's order, so that whole values can be compared: "ff8000"
      // becomes 0x0080ff.
      const TColorRef wanted = RGB(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff);
      // The box starts inside out, so the first match sets all four sides and later ones only
      // widen it. A right side still at -1 means that nothing matched. The sides are inclusive,
      // hence the + 1 in the sizes: matches at (10, 5) and (12, 8) print "10 5 3 4".
      int left = frame.width, top = frame.height, right = -1, bottom = -1;
      for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
          if (FramePixel(frame, x, y) == wanted) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      // A colour that is nowhere on the monitor prints nothing and gives status 1, apart from the
      // 2 of a failure to read the screen.
      if (right < 0)
        status = 1;
      else
        std::printf("%d %d %d %d\n", left, top, right - left + 1, bottom - top + 1);
    }
  } catch (const EScreenError& error) {
    std::fprintf(stderr, "gnome_screen: %s\n", error.what());
    status = 2;
  }
  // Reached after an EScreenError too, so the session is stopped in that case as well. If this
  // call fails, Call ends the program with 2 in place of the status found above.
  Call(session, QStringLiteral("org.gnome.Mutter.ScreenCast.Session"), QStringLiteral("Stop"), {});
  return status;
}

#include "GnomeScreen.moc"
