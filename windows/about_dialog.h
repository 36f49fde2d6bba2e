// CAboutDialog: the About box, template 100. Everything it does is the dialog
// defaults: OK, Enter, Esc and the close box end it.
#pragma once

#include "win32/dialog.h"

namespace windows {

class CAboutDialog : public win32::Dialog {
 public:
  CAboutDialog();
  ~CAboutDialog() override;

  static const win32::MessageMap& ThisMessageMap();
  const win32::MessageMap& GetMessageMap() const override { return ThisMessageMap(); }
};

}  // namespace windows
