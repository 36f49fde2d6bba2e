/*
 * Supplies the template and an empty message table, so each lookup falls through to the base
 * dialog's entries.
 */
#include "windows/about_dialog.h"

#include "windows/resource_ids.h"

namespace windows {

CAboutDialog::CAboutDialog() : win32::Dialog(IDD_ABOUT) {}

CAboutDialog::~CAboutDialog() = default;

const win32::MessageMap& CAboutDialog::ThisMessageMap() {
  static const win32::MessageMap map{&win32::Dialog::ThisMessageMap(), {}};
  return map;
}

}  // namespace windows
