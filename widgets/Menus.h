#pragma once

#include <memory>
#include <string>

#include "widgets/Classes.h"
#include "widgets/FormDesc.h"

class TFormPeer;
class TMenuItemPeer;

// A command in a form's menu bar: a text the user clicks, enabled or not.
class TMenuItem : public TComponent {
 public:
  TMenuItem(const TComponentDesc& desc, TFormPeer& form);
  ~TMenuItem() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Acts as a click by the user: runs OnClick through the application's dispatch point.
  void Click();
  TNotifyEvent OnClick;

 private:
  std::unique_ptr<TMenuItemPeer> peer_;
  bool enabled_;
};

// The menu bar of a form; its items are TMenuItem components whose parent it is.
class TMainMenu : public TComponent {
  using TComponent::TComponent;
};
