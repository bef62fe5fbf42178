/*
 * Passes a menu item's text and state to its toolkit peer. The caption is kept only there, while
 * enabled_ is a copy that answers Enabled() without asking the peer.
 */
#include "widgets/Menus.h"

#include "widgets/Dispatch.h"
#include "widgets/Peers.h"

TMenuItem::TMenuItem(const TComponentDesc& desc, TFormPeer& form)
    : TComponent(desc.Name), peer_(form.CreateMenuItem(*this, desc)), enabled_(desc.Enabled) {}

TMenuItem::~TMenuItem() = default;

std::string TMenuItem::Caption() const {
  return peer_->Text();
}

void TMenuItem::SetCaption(const std::string& caption) {
  peer_->SetText(caption);
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  peer_->SetEnabled(enabled);
}

void TMenuItem::Click() {
  DispatchEvent(OnClick);
}
