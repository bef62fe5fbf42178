#include "widgets/Forms.h"

#include <algorithm>
#include <stdexcept>

#include "widgets/Dispatch.h"
#include "widgets/ImgList.h"
#include "widgets/Peers.h"
#include "widgets/TrayIcon.h"

TForm::TForm() : TComponent("") {}

// Components go while the form's peer still exists, because the controls' own peers were made from
// it. Going backwards also lets a tray icon go before the image list it was given.
TForm::~TForm() {
  while (!components_.empty()) components_.pop_back();  // the last created goes first
  peer_.reset();
}

void TForm::InitInheritedComponent(const TFormDesc& desc, const TPublished& published) {
  SetName(desc.Name);
  peer_ = CreateFormPeer(*this, desc);
  for (const TComponentDesc& componentDesc : desc.Components) {
    std::unique_ptr<TComponent> component = CreateComponent(componentDesc);
    // A component without a published field is fine; a field whose setter refuses the component is
    // an error.
    if (const auto field = published.fields_.find(componentDesc.Name);
        field != published.fields_.end() && !field->second(component.get()))
      throw std::logic_error(desc.Name + "." + componentDesc.Name + " is not of its field's class");
    BindEvents(componentDesc.Events, component.get(), published);
    components_.push_back(std::move(component));
  }
  // The opposite check: a published field that no component matches would otherwise stay unset
  // unnoticed.
  for (const auto& [name, bind] : published.fields_)
    if (FindComponent(name) == nullptr)
      throw std::logic_error(desc.Name + " has no component " + name);
  BindEvents(desc.Events, this, published);

  std::vector<TControl*> tabbed;
  for (const auto& component : components_)
    if (auto* control = dynamic_cast<TControl*>(component.get());
        control && control->TabOrder() >= 0)
      tabbed.push_back(control);
  // Stable, so controls with equal TabOrder keep their creation order: A=2, B=0, C=2 gives B, A,
  // C.
  std::stable_sort(tabbed.begin(), tabbed.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  std::vector<TControlPeer*> order;
  order.reserve(tabbed.size());
  for (TControl* control : tabbed) order.push_back(control->peer_.get());
  peer_->SetTabOrder(order);
  // A separate pass after all components exist, since a label may name a control that is created
  // later.
  for (const TComponentDesc& componentDesc : desc.Components) {
    if (componentDesc.FocusControl.empty()) continue;
    auto* label = dynamic_cast<TControl*>(FindComponent(componentDesc.Name));
    auto* named = dynamic_cast<TControl*>(FindComponent(componentDesc.FocusControl));
    if (label == nullptr || named == nullptr)
      throw std::logic_error(desc.Name + "." + componentDesc.Name + " names no control " +
                             componentDesc.FocusControl);
    peer_->SetLabelFor(*label->peer_, *named->peer_);
  }
}

std::unique_ptr<TComponent> TForm::CreateComponent(const TComponentDesc& desc) {
  switch (desc.Kind) {
    case TComponentKind::Label:
      return std::make_unique<TLabel>(desc, *peer_);
    case TComponentKind::Button:
      return std::make_unique<TButton>(desc, *peer_);
    case TComponentKind::BitBtn:
      return std::make_unique<TBitBtn>(desc, *peer_);
    case TComponentKind::Panel:
      return std::make_unique<TPanel>(desc, *peer_);
    case TComponentKind::SpinEdit:
      return std::make_unique<TSpinEdit>(desc, *peer_);
    case TComponentKind::Memo:
      return std::make_unique<TMemo>(desc, *peer_);
    case TComponentKind::MenuItem:
      return std::make_unique<TMenuItem>(desc, *peer_);
    case TComponentKind::MainMenu:
      return std::make_unique<TMainMenu>(desc.Name);
    case TComponentKind::Timer:
      return std::make_unique<TTimer>(desc);
    case TComponentKind::ImageList:
      return std::make_unique<TImageList>(desc);
    case TComponentKind::TrayIcon:
      // Only components already created can be found, so the image list must come before its tray
      // icon in the description; otherwise the icon is given a null list.
      return std::make_unique<TCoolTrayIcon>(
          desc, dynamic_cast<TImageList*>(FindComponent(desc.IconList)), *this);
  }
  // Reached only when Kind holds a value outside the enumeration.
  throw std::logic_error("Unknown component kind of " + desc.Name);
}

void TForm::BindEvents(const std::vector<TEventBinding>& events, TComponent* component,
                       const TPublished& published) {
  for (const TEventBinding& binding : events) {
    const auto method = published.methods_.find(binding.Handler);
    if (method == published.methods_.end())
      throw std::logic_error(Name() + " has no handler " + binding.Handler);
    // The casts give null for the wrong class, so an event is accepted only on a component that
    // has it: "OnTimer" on a button falls through to the final throw. Binding the same event twice
    // keeps the later handler.
    auto* control = dynamic_cast<TControl*>(component);
    auto* item = dynamic_cast<TMenuItem*>(component);
    auto* timer = dynamic_cast<TTimer*>(component);
    auto* trayIcon = dynamic_cast<TCoolTrayIcon*>(component);
    if (binding.Event == "OnClick" && control != nullptr)
      control->OnClick = method->second;
    else if (binding.Event == "OnClick" && item != nullptr)
      item->OnClick = method->second;
    else if (binding.Event == "OnTimer" && timer != nullptr)
      timer->OnTimer = method->second;
    else if (binding.Event == "OnDblClick" && trayIcon != nullptr)
      trayIcon->OnDblClick = method->second;
    else if (binding.Event == "OnActivate" && component == this)
      OnActivate = method->second;
    else
      throw std::logic_error(component->Name() + " has no event " + binding.Event);
  }
}

std::string TForm::Caption() const {
  return peer_->Caption();
}

int TForm::ClientWidth() const {
  return peer_->ClientWidth();
}

int TForm::ClientHeight() const {
  return peer_->ClientHeight();
}

void TForm::Show() {
  peer_->Show();
}

void TForm::Announce(const std::string& text) {
  peer_->Announce(text);
}

void TForm::Hide() {
  peer_->Hide();
}

void TForm::Minimized() {
  DispatchEvent(OnMinimize);
  // Every listener is asked, even after one has returned true. Each runs in its own dispatch, so
  // an error in one does not keep the others from their turn. A listener must not add another from
  // inside this loop, as the vector could move its elements.
  for (const auto& takesIn : minimizeListeners_)
    DispatchEvent([this, &takesIn] {
      if (takesIn()) Hide();
    });
}

void TForm::ListenForMinimize(std::function<bool()> takesIn) {
  minimizeListeners_.push_back(std::move(takesIn));
}

void TForm::Close() {
  peer_->Close();
}

int TForm::ShowModal() {
  if (Visible()) throw Exception("Cannot make a visible window modal");
  peer_->ShowModal();
  // The result is the same however the window was closed.
  return mrCancel;
}

bool TForm::Visible() const {
  return peer_->Visible();
}

TControl* TForm::ActiveControl() const {
  for (const auto& component : components_)
    if (auto* control = dynamic_cast<TControl*>(component.get()); control && control->Focused())
      return control;
  return nullptr;
}

// Names are compared exactly, and with duplicates the first created wins.
TComponent* TForm::FindComponent(const std::string& name) const {
  for (const auto& component : components_)
    if (component->Name() == name) return component.get();
  return nullptr;
}

void TForm::Activate() {
  if (activated_) return;
  // Set before the handler runs, so that an activation arriving while it is still running does not
  // start it again.
  activated_ = true;
  DispatchEvent(OnActivate);
}
