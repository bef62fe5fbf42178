/*
 * Drives a notification-area icon from a form description: a timer steps through the image list,
 * the toolkit reports clicks, and the owner form asks at each minimise whether to hide. Handlers
 * run through DispatchEvent, and list_ must outlive the icon.
 */
#include "widgets/TrayIcon.h"

#include "widgets/Application.h"
#include "widgets/Dispatch.h"
#include "widgets/Forms.h"
#include "widgets/Peers.h"

TCoolTrayIcon::TCoolTrayIcon(const TComponentDesc& desc, const TImageList* iconList, TForm& owner)
    : TComponent(desc.Name),
      owner_(owner),
      list_(iconList),
      index_(0),
      minimizeToTray_(desc.MinimizeToTray),
      peer_(Application->MakeTrayPeer(*this)) {
  if (list_ == nullptr || list_->Count() == 0)
    throw std::logic_error(desc.Name + " has no pictures in " + desc.IconList);
  // Wraps a stored index beyond the list: 5 with three pictures starts at 2.
  index_ = desc.IconIndex % list_->Count();
  peer_->SetHint(desc.ShowHint ? desc.Hint : "");
  Show(index_);  // the stored icon is replaced by the first frame before it is ever seen
  peer_->SetVisible(true);
  if (desc.CycleIcons && desc.CycleInterval > 0) {
    TComponentDesc timer;
    timer.Name = desc.Name + "Cycle";
    timer.Kind = TComponentKind::Timer;
    // Created stopped, so that OnTimer is in place before the first tick.
    timer.Enabled = false;
    timer.Interval = desc.CycleInterval;
    cycle_ = std::make_unique<TTimer>(timer);
    cycle_->OnTimer = [this] { CycleIcon(); };
    cycle_->SetEnabled(true);
  }
  // Comes last because the listener keeps `this`: if a step above throws, the form holds no
  // listener to a dead icon.
  owner_.ListenForMinimize([this] { return OwnerMinimized(); });
}

TCoolTrayIcon::~TCoolTrayIcon() {
  // Ticks draw through peer_, so the timer goes first.
  cycle_.reset();
}

unsigned TCoolTrayIcon::CycleInterval() const {
  return cycle_ ? cycle_->Interval() : 0;
}

void TCoolTrayIcon::CycleIcon() {
  Show(index_);
  index_ = (index_ + 1) % list_->Count();
}

void TCoolTrayIcon::DblClick() {
  DispatchEvent(OnDblClick);
}

void TCoolTrayIcon::SetMenu(std::vector<TTrayMenuItem> items) {
  menu_ = std::move(items);
  peer_->SetMenu(menu_);
}

// The handler is copied first: it may set a new menu in place of the line it came from.
void TCoolTrayIcon::MenuClick(std::size_t index) {
  if (index >= menu_.size() || !menu_[index].Enabled) return;
  const TNotifyEvent handler = menu_[index].OnClick;
  DispatchEvent(handler);
}

void TCoolTrayIcon::HostChanged() {
  if (!peer_->Available())
    DispatchEvent([this] {
      // A form hidden without MinimizeToTray was not taken in by this icon and stays hidden.
      if (minimizeToTray_ && !owner_.Visible()) owner_.Show();
    });
}

void TCoolTrayIcon::Show(int index) {
  peer_->SetIcon(list_->Image(index));
}

bool TCoolTrayIcon::OwnerMinimized() {
  if (!minimizeToTray_ || !peer_->Available()) return false;
  peer_->SetVisible(true);
  return true;
}
