#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "tests/unit/TempDir.h"
#include "tests/unit/UseFakeDesktop.h"
#include "widgets/Forms.h"
#include "widgets/Peers.h"

namespace fs = std::filesystem;

// A timer that runs only when the test says so: it records how it was set, and refuses to
// start while `Refuse` is set, as a window system out of timers does.
struct TScriptedTimerState {
  bool Enabled = false;
  unsigned Interval = 0;
  int Starts = 0;
  bool Refuse = false;
  TTimer* Timer = nullptr;  // the component, to tick it as the toolkit would
};

class TScriptedTimer : public TTimerPeer {
 public:
  explicit TScriptedTimer(TScriptedTimerState& state) : state_(state) {}
  void Set(bool enabled, unsigned intervalMs) override {
    if (enabled && state_.Refuse) throw Exception("Not enough timers available");
    state_.Enabled = enabled;
    state_.Interval = intervalMs;
    if (enabled) ++state_.Starts;
  }

 private:
  TScriptedTimerState& state_;
};

inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The pixel stored in a dump file, as 0x00BBGGRR.
inline TColorRef DumpedColor(const fs::path& file) {
  const std::string bytes = ReadFile(file);
  if (bytes.size() != 58) return 0xFFFFFFFF;
  const auto byte = [&](int i) {
    return static_cast<TColorRef>(static_cast<unsigned char>(bytes[i]));
  };
  return RGB(static_cast<std::uint8_t>(byte(56)), static_cast<std::uint8_t>(byte(55)),
             static_cast<std::uint8_t>(byte(54)));
}

// The main window on a scripted desktop, with HOME in a folder of the test's own and the
// errors that reach the default handler collected instead of shown.
class TForm1Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", home_.Path().c_str(), 1);
    TMakers makers;
    makers.Timer = [this](TTimer& timer) {
      TScriptedTimerState& state = timers_[timer.Name()];
      state.Timer = &timer;
      return std::make_unique<TScriptedTimer>(state);
    };
    AddMakers(makers);
    desktop_ = &UseFakeDesktop(std::move(makers));
    WatchPoint = {0, 0};
    WatchColor = 0;
    Watching = true;  // the set-up must clear it
    Captured = false;
    ProbeBitmap.reset();
    Application->OnException = [this](const std::exception& error) {
      errors_.push_back(error.what());
    };
    form_ = std::make_unique<TForm1>();
    dialog_ = std::make_unique<TForm2>();
    Form2 = dialog_.get();
    form_->Show();
    Application->ProcessMessages();
  }

  void TearDown() override {
    Form2 = nullptr;
    dialog_.reset();
    form_.reset();
    Application->SetMakers({});
    Application->OnException = nullptr;
  }

  // Parts of the program a test makes its own way, besides the scripted desktop and timers.
  virtual void AddMakers(TMakers& /*makers*/) {}

  // The user rests the mouse at `at` and presses the capture button.
  void CaptureAt(TPoint at) {
    desktop_->Cursor = at;
    form_->Pob_wsp_butt->Click();
  }

  fs::path DumpFile() const { return home_.Path() / "myfile.bmp"; }

  void ExpectWatched(TPoint point, TColorRef color, const std::string& label) {
    EXPECT_EQ(WatchPoint, point);
    EXPECT_EQ(WatchColor, color);
    EXPECT_EQ(form_->Wsp->Caption(), label);
    EXPECT_EQ(form_->Panel1->Color(), color);
  }

  TTempDir home_;
  TFakeDesktop* desktop_ = nullptr;
  std::map<std::string, TScriptedTimerState> timers_;  // by the timer's name
  TScriptedTimerState& timer_ = timers_["Timer1"];
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<TForm2> dialog_;
  std::vector<std::string> errors_;
};
