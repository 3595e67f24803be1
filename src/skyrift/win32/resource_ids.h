// The numbers of Skyrift's resources and of the options dialog's controls, shared by skyrift.rc and the code.
#pragma once

#define SKYRIFT_DESCRIPTION 1  // the saver's name in the system's list of screen savers
#define SKYRIFT_OPTIONS_DIALOG 100
#define SKYRIFT_SHIPS_SLIDER 101
#define SKYRIFT_SHIPS_VALUE 102
#define SKYRIFT_SHIELD_SLIDER 103
#define SKYRIFT_SHIELD_VALUE 104
