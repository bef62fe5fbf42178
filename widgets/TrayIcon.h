#pragma once

#include <memory>
#include <string>
#include <vector>

#include "widgets/Classes.h"
#include "widgets/Controls.h"
#include "widgets/FormDesc.h"
#include "widgets/ImgList.h"

class TForm;
class TTrayPeer;

// A line of the icon's menu.
struct TTrayMenuItem {
  std::string Caption;
  bool Enabled = true;
  TNotifyEvent OnClick;
};

// An icon in the notification area, from start to end, animated from an image list. With
// MinimizeToTray, minimising its owner form hides the form into the icon (where a notification
// area is there to show it); showing the form again brings it back.
class TCoolTrayIcon : public TComponent {
 public:
  // Listens for `owner`'s minimise. Throws when `iconList` is missing or empty.
  TCoolTrayIcon(const TComponentDesc& desc, const TImageList* iconList, TForm& owner);
  ~TCoolTrayIcon() override;

  // The frame the icon shows at its next step.
  int IconIndex() const { return index_; }
  bool CycleIcons() const { return cycle_ != nullptr; }
  unsigned CycleInterval() const;
  bool MinimizeToTray() const { return minimizeToTray_; }

  // One step of the animation: shows the current frame, then moves on to the next.
  void CycleIcon();
  // The user double-clicked the icon: runs OnDblClick through the dispatch point.
  void DblClick();
  TNotifyEvent OnDblClick;
  // The menu the icon opens on a right click (or as its notification area opens menus): set
  // whole by the form whenever its lines change.
  void SetMenu(std::vector<TTrayMenuItem> items);
  const std::vector<TTrayMenuItem>& Menu() const { return menu_; }
  // The user chose the menu's line `index`: runs its OnClick through the dispatch point.
  void MenuClick(std::size_t index);
  // Whether the menu is open on the screen now; the toolkit says when it opens and closes.
  bool MenuOpen() const { return menuOpen_; }
  void SetMenuOpen(bool open) { menuOpen_ = open; }
  // The notification area came or went: when none is left to show the icon, the owner comes
  // back if it was hidden in the icon (it could never come back otherwise).
  void HostChanged();

 private:
  // The user has minimised the owner. Returns whether the owner is to hide into the icon: only
  // with MinimizeToTray, and only where a notification area shows the icon; otherwise the owner
  // stays minimised as usual, for the window manager to bring back.
  bool OwnerMinimized();
  void Show(int index);

  TForm& owner_;
  const TImageList* list_;
  int index_;
  bool minimizeToTray_;
  std::vector<TTrayMenuItem> menu_;
  bool menuOpen_ = false;
  std::unique_ptr<TTrayPeer> peer_;
  std::unique_ptr<TTimer> cycle_;
};
