// Resource and command identifiers of quorvel.exe and quorvel.scr, grouped by kind. Plain macros,
// because the resource compiler reads this file too.
#pragma once

// Dialog templates.
#define IDD_ABOUT 100
#define IDD_MAIN 102

// Strings. String 1 of a screen saver is the name the Screen Saver Settings list shows.
#define IDS_SAVER_NAME 1
#define IDS_ABOUT_ITEM 101

// Icons.
#define IDI_APP 128

// System-menu commands: the low four bits of a system command belong to the system.
#define ID_SYSCMD_ABOUT 0x0010

// Controls without an identifier of their own.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
