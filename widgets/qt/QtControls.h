#pragma once

#include <memory>

#include "widgets/Peers.h"

class QMenuBar;
class QWidget;

// What the Qt form asks of its control peers beyond TControlPeer.
class TQtWidgetPeer {
 public:
  virtual ~TQtWidgetPeer() = default;
  virtual QWidget* QtWidget() const = 0;
};

// Creates the Qt object for `desc` on a form whose controls live on `client` and whose menu
// items go to `menuBar`.
std::unique_ptr<TControlPeer> CreateQtControl(TControl& control, const TComponentDesc& desc,
                                              QWidget* client, QMenuBar* menuBar);
