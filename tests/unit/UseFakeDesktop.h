#pragma once

#include <memory>
#include <utility>

#include "platform/fake/FakeDesktop.h"
#include "widgets/Application.h"

// Makes the program's parts with `makers` from now on, its desktop a new scripted one, and
// returns that desktop.
inline TFakeDesktop& UseFakeDesktop(TMakers makers = {}) {
  makers.Desktop = [] { return std::make_unique<TFakeDesktop>(); };
  Application->SetMakers(std::move(makers));
  return static_cast<TFakeDesktop&>(Application->Desktop());
}
