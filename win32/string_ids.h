// String resources the framework itself loads, in a range of its own. Only a program's
// satellites carry them (see satellite.h); without one the framework shows its built-in texts.
// Plain macros, because the resource compiler reads this file too.
#pragma once

#define IDS_FRAMEWORK_HELP_FAILED 0xEF00
#define IDS_FRAMEWORK_RESOURCE_UNAVAILABLE 0xEF01
#define IDS_FRAMEWORK_UNEXPECTED_ERROR 0xEF02
#define IDS_FRAMEWORK_ENDED_BY_ERROR 0xEF03
#define IDS_FRAMEWORK_OUT_OF_MEMORY 0xEF04
