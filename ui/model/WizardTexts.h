#pragma once
// The wizard's captions and the texts its pages show from the start, once for
// both front ends: the Qt pages take them from here, and the Windows resource
// script includes this file for its dialogs. So they are plain macros, each on
// one line: the resource compiler reads nothing else.

#define WIZ_SHEET_CAPTION "Kestrana Corp Firmware Loader"

// Intro1 and Intro2 share their caption.
#define WIZ_INTRO_CAPTION "Welcome to Kestrana Firmware Update"
#define WIZ_INTRO1_WARNING1 "WARNING: If attempts to upload firmware fail, you may need to return the product to your Kestrana dealer for service."
#define WIZ_INTRO1_WARNING2 "WARNING: Firmware updates may overwrite custom setpoints and configurations.  Be sure to save programmed settings before performing a firmware update."
#define WIZ_INTRO2_PURPOSE "This program will update the firmware in your Kestrana product."
#define WIZ_INTRO2_NOTICE "For help with your Kestrana product, visit our support web site www.kestrana.com/support or write to support@kestrana.com.\n\nImportant: Please ensure that the Kestrana product is connected to your computer and is turned off.\n\nSelect 'Next' to begin."
// Replaced by the version when the page is first shown.
#define WIZ_INTRO2_VERSION "version"

#define WIZ_LOADFILE_CAPTION "Step 1 - Choose KT Firmware File"
#define WIZ_LOADFILE_GROUP "KT Firmware File"
#define WIZ_LOADFILE_PROMPT "&Choose a KT firmware file to use."
#define WIZ_LOADFILE_BROWSE "B&rowse"

// "%p" stands for the product's name (SelectPort and Connect).
#define WIZ_SELECTPORT_CAPTION "Step 2 - Choose COM Port"
#define WIZ_SELECTPORT_PROMPT "Please &select the serial port to which the %p is connected."
#define WIZ_SELECTPORT_NOTE "(Note: For most computers, the control will be connected to COM1.)\nIf the control has RS-485 connected, disconnect it before continuing."
#define WIZ_SELECTPORT_QUESTION "This firmware file is for a meter, which must be programmed while connected to a Kestrana controller.  What is the Modbus &address of the controller to which the meter is connected?"
// After the name of a port inside TLS in the list.
#define WIZ_SELECTPORT_PROTECTED " - protected by TLS"
#define WIZ_SELECTPORT_METER_NOTE "Note: The Kestrana controller should be powered on at this time.\n\nNote: The %p should be disconnected from the controller.  No other devices should be connected to the controller's meter port."

#define WIZ_CONNECT_CAPTION "Step 3 - Connect To KT control"
#define WIZ_CONNECT_HEADING "Please turn on the %p now."
#define WIZ_CONNECT_STATUS "Attempting to connect to the KT control..."
