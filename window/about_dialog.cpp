/*
 * Ties the dialog to its template and chains an empty message table to the base's.
 */
#include "window/about_dialog.h"

#include "res/resource_ids.h"

CAboutDialog::CAboutDialog() : win32::Dialog(IDD_ABOUT) {}

CAboutDialog::~CAboutDialog() = default;

const win32::MessageMap& CAboutDialog::ThisMessageMap() {
  static const win32::MessageMap map{&win32::Dialog::ThisMessageMap(), {}};
  return map;
}
