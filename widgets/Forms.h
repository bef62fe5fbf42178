#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "widgets/Application.h"
#include "widgets/Classes.h"
#include "widgets/Controls.h"
#include "widgets/FormDesc.h"
#include "widgets/Menus.h"

class TFormPeer;

// A form's published fields and handlers by name, for binding its description to it.
class TPublished {
 public:
  template <class T>
  TPublished& Field(const std::string& name, T*& field) {
    fields_[name] = [&field](TComponent* component) {
      field = dynamic_cast<T*>(component);
      return field != nullptr;
    };
    return *this;
  }
  TPublished& Method(const std::string& name, TNotifyEvent handler) {
    methods_[name] = std::move(handler);
    return *this;
  }

 private:
  friend class TForm;
  std::map<std::string, std::function<bool(TComponent*)>> fields_;
  std::map<std::string, TNotifyEvent> methods_;
};

// Results of ShowModal.
constexpr int mrNone = 0;
constexpr int mrCancel = 2;

// A window made from a form description; owns its components.
class TForm : public TComponent {
 public:
  ~TForm() override;

  std::string Caption() const;
  int ClientWidth() const;
  int ClientHeight() const;
  // Shows the window; a minimised or hidden one comes back in front.
  void Show();
  void Hide();
  // Closes the window; a main form's closing ends the program, a modal run's ends the run.
  void Close();
  bool Visible() const;
  // Shows the window and runs events until it is closed, with every other window of the program
  // taking no input meanwhile; timers keep ticking. Returns mrCancel.
  int ShowModal();
  // Tells screen readers `text` now, as news from the window.
  void Announce(const std::string& text);
  // The control that holds the keyboard focus, if any.
  TControl* ActiveControl() const;
  TComponent* FindComponent(const std::string& name) const;

  // Raised by the window layer when the window first becomes the program's focused window.
  // Runs OnActivate through the dispatch point that one time only.
  void Activate();
  TNotifyEvent OnActivate;
  // Raised by the window layer when the user has minimised the window. Runs OnMinimize, then
  // asks each of the form's components that listen for it (its tray icons) whether it takes the
  // window in; the window hides when one does. Each runs through the dispatch point.
  void Minimized();
  TNotifyEvent OnMinimize;
  // `takesIn` is asked at every minimise whether the window is to hide; a component of the form
  // listens so, for as long as the form lives.
  void ListenForMinimize(std::function<bool()> takesIn);

 protected:
  TForm();
  // Creates the window and its components from `desc`, sets the published fields to them and
  // wires their events to the published handlers. Throws std::logic_error when the description
  // names a field or handler the form does not publish.
  void InitInheritedComponent(const TFormDesc& desc, const TPublished& published);

 private:
  std::unique_ptr<TComponent> CreateComponent(const TComponentDesc& desc);
  void BindEvents(const std::vector<TEventBinding>& events, TComponent* component,
                  const TPublished& published);

  std::unique_ptr<TFormPeer> peer_;
  std::vector<std::unique_ptr<TComponent>> components_;  // destroyed before peer_
  std::vector<std::function<bool()>> minimizeListeners_;
  bool activated_ = false;
};
