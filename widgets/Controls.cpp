/*
 * Passes a control's text, focus and bounds through to its toolkit peer, keeping a copy of the
 * enabled state and colour here. The spin field and the memo build on that text: they write their
 * starting content as a caption and parse it afresh at each read. Clicks and timer ticks leave
 * through DispatchEvent, so a failing handler does not disturb the code that raised them.
 */
#include "widgets/Controls.h"

#include <algorithm>
#include <cstdint>

#include "widgets/Application.h"
#include "widgets/Dispatch.h"
#include "widgets/Peers.h"

TControl::TControl(const TComponentDesc& desc, TFormPeer& form)
    : TComponent(desc.Name),
      peer_(form.CreateControl(*this, desc)),
      enabled_(desc.Enabled),
      color_(desc.Color),
      tabOrder_(desc.TabOrder) {}

TControl::~TControl() = default;

std::string TControl::Caption() const {
  return peer_->Text();
}

void TControl::SetCaption(const std::string& caption) {
  peer_->SetText(caption);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  peer_->SetEnabled(enabled);
}

void TControl::SetColor(TColor color) {
  color_ = color;
  peer_->SetColor(color);
}

bool TControl::Focused() const {
  return peer_->Focused();
}

void TControl::SetFocus() {
  peer_->SetFocus();
}

TRect TControl::BoundsRect() const {
  return peer_->BoundsRect();
}

std::string TControl::Hint() const {
  return peer_->Hint();
}

void TControl::Click(TClickSource source) {
  clickedWithMouse_ = source == TClickSource::Mouse;
  DispatchEvent(OnClick);
  // Reached even when the handler fails, because DispatchEvent lets no error out.
  clickedWithMouse_ = false;
}

TSpinEdit::TSpinEdit(const TComponentDesc& desc, TFormPeer& form)
    : TControl(desc, form), min_(desc.MinValue), max_(desc.MaxValue) {
  SetValue(desc.Value);
}

int TSpinEdit::Value() const {
  return SpinValueFromText(Caption(), min_, max_);
}

void TSpinEdit::SetValue(int value) {
  // The round trip through the parser applies the bounds: with 1..10, a value of 50 is written as
  // "10".
  SetCaption(std::to_string(SpinValueFromText(std::to_string(value), min_, max_)));
}

TMemo::TMemo(const TComponentDesc& desc, TFormPeer& form) : TControl(desc, form) {
  std::string text;
  for (std::size_t i = 0; i < desc.Lines.size(); ++i) text += (i > 0 ? "\n" : "") + desc.Lines[i];
  SetCaption(text);
}

std::vector<std::string> TMemo::Lines() const {
  std::vector<std::string> lines;
  const std::string text = Caption();
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The rest after the last newline counts even when empty, so "a\n" gives "a" and "", and an
  // empty text gives one empty line.
  lines.push_back(text.substr(start));
  return lines;
}

int SpinValueFromText(std::string_view text, int min, int max) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return min;
  // Saturates far beyond any bound, so a long run of digits still reads as a huge number.
  constexpr std::int64_t kHuge = std::int64_t{1} << 40;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    // One wrong character rejects the entire text: "12a" gives min, not 12.
    if (c < '0' || c > '9') return min;
    magnitude = std::min(kHuge, magnitude * 10 + (c - '0'));
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // Bounds with max not above min, such as the description's default 0 and 0, mean no limit but
  // that of int.
  if (max <= min) return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
  return static_cast<int>(std::clamp<std::int64_t>(value, min, max));
}

TTimer::TTimer(const TComponentDesc& desc)
    : TComponent(desc.Name),
      peer_(Application->MakeTimerPeer(*this)),
      enabled_(false),
      interval_(static_cast<unsigned>(std::max(0, desc.Interval))) {
  // enabled_ starts false so that this call counts as a change and starts the peer.
  SetEnabled(desc.Enabled);
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(unsigned intervalMs) {
  if (intervalMs == interval_) return;
  interval_ = intervalMs;
  Update();
}

void TTimer::Update() {
  try {
    // With interval 0 the peer is stopped though enabled_ stays true; a later SetInterval above 0
    // starts it.
    peer_->Set(enabled_ && interval_ > 0, interval_);
  } catch (...) {
    // Without this reset, another SetEnabled(true) would look like no change and never retry.
    enabled_ = false;
    throw;
  }
}

void TTimer::Timer() {
  DispatchEvent(OnTimer);
}
