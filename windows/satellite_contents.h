// What quorvel.exe and quorvel.scr take from a satellite. One satellite serves both, so both ask
// for all of it: a satellite that lacks any of it is passed over by either.
#pragma once

#include "win32/satellite.h"
#include "windows/resource_ids.h"

namespace windows {

inline constexpr win32::SatelliteResource SATELLITE_CONTENTS[] = {
    {win32::SatelliteResourceKind::Dialog, IDD_MAIN},
    {win32::SatelliteResourceKind::Dialog, IDD_ABOUT},
    {win32::SatelliteResourceKind::IconGroup, IDI_APP},
    {win32::SatelliteResourceKind::String, IDS_ABOUT_ITEM},
    {win32::SatelliteResourceKind::String, IDS_SAVER_NAME},
};

}  // namespace windows
