#include "widgets/TrayIcon.h"

#include "widgets/Forms.h"
#include "widgets/Peers.h"

TCoolTrayIcon::TCoolTrayIcon(const TComponentDesc& desc, TForm& owner, const TImageList* iconList)
    : TComponent(desc.Name),
      owner_(owner),
      list_(iconList),
      index_(0),
      minimizeToTray_(desc.MinimizeToTray),
      peer_(CreateTrayPeer(*this)) {
  if (list_ == nullptr || list_->Count() == 0)
    throw std::logic_error(desc.Name + " has no pictures in " + desc.IconList);
  index_ = desc.IconIndex % list_->Count();
  peer_->SetHint(desc.ShowHint ? desc.Hint : "");
  Show(index_);  // the stored icon is replaced by the first frame before it is ever seen
  peer_->SetVisible(true);
  if (minimizeToTray_) owner_.OnMinimize = [this] { OwnerMinimized(); };
  if (desc.CycleIcons && desc.CycleInterval > 0) {
    TComponentDesc timer;
    timer.Name = desc.Name + "Cycle";
    timer.Kind = TComponentKind::Timer;
    timer.Enabled = false;
    timer.Interval = desc.CycleInterval;
    cycle_ = std::make_unique<TTimer>(timer);
    cycle_->OnTimer = [this] { CycleIcon(); };
    cycle_->SetEnabled(true);
  }
}

TCoolTrayIcon::~TCoolTrayIcon() {
  cycle_.reset();
  if (minimizeToTray_) owner_.OnMinimize = nullptr;
}

unsigned TCoolTrayIcon::CycleInterval() const {
  return cycle_ ? cycle_->Interval() : 0;
}

void TCoolTrayIcon::CycleIcon() {
  Show(index_);
  index_ = (index_ + 1) % list_->Count();
}

void TCoolTrayIcon::DblClick() {
  Application->Dispatch(OnDblClick);
}

void TCoolTrayIcon::HostChanged() {
  Application->Dispatch([this] {
    if (minimizeToTray_ && !owner_.Visible() && !peer_->Available()) owner_.Show();
  });
}

void TCoolTrayIcon::Show(int index) {
  peer_->SetIcon(list_->Image(index));
}

// Hidden into the icon only where the icon can be seen: without a notification area the form
// stays minimised as usual, so the window manager can bring it back.
void TCoolTrayIcon::OwnerMinimized() {
  if (!peer_->Available()) return;
  peer_->SetVisible(true);
  owner_.Hide();
}
