#include <QGuiApplication>

#include "platform/Desktop.h"
#include "platform/x11/X11Desktop.h"

// The program shares Qt's own connection to the X server for as long as it runs.
std::unique_ptr<TDesktop> CreateSystemDesktop() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->display() == nullptr)
    throw EScreenError("Kolorwart needs an X11 display");
  return CreateX11Desktop(x11->display());
}
