#include "platform/linux/PlatformChoice.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/portal/PortalDesktop.h"
#include "platform/portal/PortalSession.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/x11/DisplayCheck.h"
#include "platform/x11/X11Desktop.h"

namespace {

const char* const kX11Only =
    "Kolorwart works through XWayland: it can read and click only the windows of X11 programs; "
    "the windows of Wayland programs read as black and take no clicks.";

// The session's answers as the choice asks for them, each question asked at most once.
class TAnswers {
 public:
  explicit TAnswers(const TSession& session) : session_(session) {}
  const TSession& Session() const { return session_; }
  bool Requested() const { return !session_.requested.empty(); }

  // What the compositor lacks of the wlroots protocols, or why it could not be asked; empty
  // when it has them all.
  const std::string& WlrootsMissing() {
    if (!missing_) {
      try {
        missing_ = session_.wlrootsMissing();
      } catch (const EScreenError& error) {
        missing_ = error.what();
      }
    }
    return *missing_;
  }
  bool Portal() {
    if (!portal_) portal_ = session_.portal();
    return *portal_;
  }

 private:
  const TSession& session_;
  std::optional<std::string> missing_;
  std::optional<bool> portal_;
};

// The Wayland ways the compositor did not offer, said when falling back to XWayland.
std::string NeitherWaylandWay(TAnswers& answers) {
  return "The Wayland compositor offers neither the wlroots protocols (" +
         answers.WlrootsMissing() + ") nor the desktop portal";
}

// The X11 platform reads and clicks through Qt's own X connection.
std::unique_ptr<TDesktop> CreateQtX11Desktop() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->display() == nullptr)
    throw EScreenError(
        "Kolorwart reads the X11 screen through its window's X connection, but "
        "the window is not on X11 (QT_QPA_PLATFORM=" +
        QGuiApplication::platformName().toStdString() + ")");
  return CreateX11Desktop(x11->display());
}

}  // namespace

// One platform of the table: its name for KOLORWART_PLATFORM, why it cannot serve a session
// (empty when it can), what the user must know when it serves, and its desktop.
struct TPlatform {
  const char* name;
  std::string (*whyNot)(TAnswers& answers);
  std::string (*notice)(TAnswers& answers);
  // Whether Qt's window must be on X11 (the platform shares its X connection).
  bool windowOnX11;
  std::unique_ptr<TDesktop> (*create)();
};

namespace {

std::string NoNotice(TAnswers&) {
  return "";
}

// Every platform, best first. Without KOLORWART_PLATFORM the first that can serve the session
// is chosen, and the last one's "why not" says why none can; with it, the first of that name.
const TPlatform kPlatforms[] = {
    {.name = "x11",
     .whyNot = [](TAnswers& answers) -> std::string {
       if (!answers.Session().x11) return "DISPLAY is not set";
       if (answers.Session().wayland)
         return "the X server is XWayland, which reaches only the windows of X11 programs";
       return "";
     },
     .notice = NoNotice,
     .windowOnX11 = true,
     .create = CreateQtX11Desktop},
    {.name = "wayland",
     .whyNot = [](TAnswers& answers) -> std::string {
       if (!answers.Session().wayland) return "WAYLAND_DISPLAY is not set";
       const std::string& missing = answers.WlrootsMissing();
       return missing.empty() ? "" : "the Wayland compositor lacks " + missing;
     },
     .notice = NoNotice,
     .windowOnX11 = false,
     // Its screen copies come in on Qt's event loop while the window answers; without a loop
     // (a measuring program), each copy is waited for.
     .create = [] { return CreateWaylandDesktop(qGuiApp != nullptr); }},
    {.name = "portal",
     .whyNot = [](TAnswers& answers) -> std::string {
       return answers.Portal() ? "" : "the desktop portal is not available";
     },
     .notice = NoNotice,
     .windowOnX11 = false,
     .create = [] { return CreatePortalDesktop(); }},
    // X11 through XWayland, the last resort in a Wayland session.
    {.name = "x11",
     .whyNot = [](TAnswers& answers) -> std::string {
       if (!answers.Session().x11)
         return NeitherWaylandWay(answers) +
                ", and there is no XWayland (DISPLAY is not set): Kolorwart cannot read or "
                "click the screen";
       return "";
     },
     .notice = [](TAnswers& answers) -> std::string {
       if (answers.Requested()) return kX11Only;
       return NeitherWaylandWay(answers) + ". " + kX11Only;
     },
     .windowOnX11 = true,
     .create = CreateQtX11Desktop},
};

// The names KOLORWART_PLATFORM takes: "x11, wayland or portal".
std::string Names() {
  std::vector<std::string> names;
  for (const TPlatform& platform : kPlatforms)
    if (std::find(names.begin(), names.end(), platform.name) == names.end())
      names.emplace_back(platform.name);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

}  // namespace

const char* PlatformName(const TPlatform& platform) {
  return platform.name;
}

TChoice ChoosePlatform(const TSession& session) {
  TAnswers answers(session);
  const std::string& requested = session.requested;
  if (requested.empty() && !session.x11 && !session.wayland)
    throw EScreenError("There is no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  std::optional<std::string> why;  // why the first platform asked for cannot serve
  const TPlatform* last = nullptr;
  for (const TPlatform& platform : kPlatforms) {
    if (!requested.empty() && requested != platform.name) continue;
    last = &platform;
    std::string whyNot = platform.whyNot(answers);
    if (whyNot.empty()) return {&platform, platform.notice(answers)};
    if (!why) why = std::move(whyNot);
  }
  if (last == nullptr)
    throw EScreenError("KOLORWART_PLATFORM must be " + Names() + ", not \"" + requested + "\"");
  if (!requested.empty()) throw EScreenError("KOLORWART_PLATFORM=" + requested + ", but " + *why);
  throw EScreenError(last->whyNot(answers));
}

TSession ReadSession() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  TSession session;
  if (const char* requested = std::getenv("KOLORWART_PLATFORM")) session.requested = requested;
  session.x11 = set("DISPLAY");
  session.wayland = set("WAYLAND_DISPLAY");
  session.wlrootsMissing = [] {
    std::string names;
    for (const std::string& name : MissingWaylandProtocols())
      names += (names.empty() ? "" : ", ") + name;
    return names;
  };
  session.portal = PortalOffersRemoteDesktop;
  return session;
}

namespace {

// The choice made at start, or the reason none could be made.
struct TMade {
  std::optional<TChoice> choice;
  std::string error;
};

std::optional<TMade>& Made() {
  static std::optional<TMade> made;
  return made;
}

TMade Choose() {
  TMade made;
  try {
    made.choice = ChoosePlatform(ReadSession());
  } catch (const EScreenError& error) {
    made.error = error.what();
  }
  return made;
}

// Tells Qt which window system to put the window on, unless QT_QPA_PLATFORM already says.
void PlaceWindow(const TMade& made) {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const bool windowPlaced = qpa != nullptr && *qpa != '\0';
  if (!made.choice) {
    if (windowPlaced) return;
    throw EScreenError(made.error);
  }
  if (!made.choice->notice.empty())
    std::fprintf(stderr, "Kolorwart: %s\n", made.choice->notice.c_str());
  if (windowPlaced) return;
  // The X11 platforms need the window on X11. The others leave it on XWayland where there is
  // one, as on X11, and put it on Wayland itself where there is none.
  const char* display = std::getenv("DISPLAY");
  const bool xwayland = display != nullptr && *display != '\0';
  setenv("QT_QPA_PLATFORM", made.choice->platform->windowOnX11 || xwayland ? "xcb" : "wayland", 1);
}

}  // namespace

void PrepareSystemDesktop() {
  Made() = Choose();
  PlaceWindow(*Made());
  if (qgetenv("QT_QPA_PLATFORM") == "xcb") CheckX11Display();
}

std::unique_ptr<TDesktop> CreateSystemDesktop() {
  if (!Made()) Made() = Choose();
  const TMade& made = *Made();
  if (!made.choice) throw EScreenError(made.error);
  return made.choice->platform->create();
}
