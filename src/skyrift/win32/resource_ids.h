// The numbers of Skyrift's resources and of the options dialog's controls, shared by skyrift.rc and the code.
#pragma once

#define SKYRIFT_DESCRIPTION 1  // the saver's name in the system's list of screen savers
#define SKYRIFT_OPTIONS_DIALOG 100
// The slider of the stored setting at index i of kStoredSettings, and the text that shows its position.
#define SKYRIFT_SETTING_SLIDER(i) (101 + 2 * (i))
#define SKYRIFT_SETTING_VALUE(i) (102 + 2 * (i))
